// Per-point results of a case as CSV: one header row naming each column once
// with its unit, one row per ground point; reals with 9 significant digits so
// that every stored single-precision value reads back exactly, and the state
// of each point (ok, no corona, zero field, unconverged, step limit, not finite).
#pragma once

#include <ostream>

#include "studies/case_run.h"

namespace ionbelt {

void write_csv(const CaseRun& run, std::ostream& csv);

}  // namespace ionbelt
