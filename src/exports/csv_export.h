// Per-point results of a case as CSV: one header row naming each column once
// with its unit, one row per ground point; reals with 9 significant digits so
// that every stored single-precision value reads back exactly, the state of
// each point (ok, no corona, zero field, unconverged, step limit, not finite,
// too coarse), the onset gradients used, and the audible noise and radio
// interference above the point (empty when none).
#pragma once

#include <ostream>

#include "studies/case_run.h"

namespace ionbelt {

void write_csv(const CaseRun& run, std::ostream& csv);

}  // namespace ionbelt
