// The summary table of a batch of cases: per case the largest ground field
// with space charge and the largest ground current density, where they occur,
// and the verdict on each limit.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "profile/case_run.h"
#include "profile/design_check.h"

namespace ionbelt {

struct CaseSummary {
  const CaseRun* run;
  Extremes extremes;
  std::optional<double> clearance_m;  // when a clearance was searched
  bool clearance_searched = false;
};

void write_summary(const std::vector<CaseSummary>& cases, std::ostream& out);

}  // namespace ionbelt
