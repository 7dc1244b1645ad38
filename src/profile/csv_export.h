// Per-point results of a case as CSV: one header row naming columns and
// units, one row per ground point; reals with 9 significant digits so that
// every stored single-precision value reads back exactly.
#pragma once

#include <ostream>

#include "profile/case_run.h"

namespace ionbelt {

void write_csv(const CaseRun& run, std::ostream& csv);

}  // namespace ionbelt
