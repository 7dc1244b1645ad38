// The computation of a case that the reader has accepted: conversion of an
// English case to metric, line charges, onset voltages, ion flow for every
// ground point, and conversion back to the case's units.
#pragma once

#include <cstdint>
#include <ostream>

#include "electro/onset.h"
#include "ionflow/point_status.h"
#include "model/records.h"
#include "parallel/threads.h"

namespace ionbelt {

// Stores the physical constants PI, EPS0 and CK in B.
void store_constants(B& b);

// Runs the computation on `area` as the reader left it; fills B, OUT and VON.
// Weak-field lines go to `console`, warning lines of the ion flow to `report`.
// The flux lines run on up to `threads` threads (the results do not depend on
// it). Returns the number of flux-line steps taken.
std::int64_t compute_case(AREA& area, B& b, OUT& out, OnsetVoltages& VON, std::ostream& console,
                          std::ostream& report, PointStatuses* status = nullptr,
                          Threads threads = {});

}  // namespace ionbelt
