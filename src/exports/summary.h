// The summary table of a batch of cases: per case the largest ground field
// with space charge and the largest ground current density, where they occur,
// and the verdict on each limit; then a note for every case with points
// without a result, a ground row cut at 100 points, and the clearance found.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "studies/accuracy.h"
#include "studies/case_run.h"
#include "studies/clearance.h"
#include "studies/design_check.h"

namespace ionbelt {

struct CaseSummary {
  const CaseRun* run = nullptr;
  Extremes extremes;
  Extremes edge;                         // at the row edge, when asked
  const Clearance* clearance = nullptr;  // when one was searched
  const Accuracy* accuracy = nullptr;    // when asked
};

// What an accuracy control reached: "increment ... after N halvings,
// extrapolated; estimated error at most E % (within the P % asked)".
std::string accuracy_text(const Accuracy& a, const AREA& read);

void write_summary(const std::vector<CaseSummary>& cases, std::ostream& out);

}  // namespace ionbelt
