// The case as read, the per-bundle electrostatics, the per-point results, the
// design check and (when searched) the clearance of a case as one JSON
// document. Lengths are in the case's units unless a key says metres, onset
// gradients in kV/cm, mobilities in cm2/(V s), results as the report gives
// them. Every single-precision value is written as the shortest decimal that
// reads back to the same value.
#pragma once

#include <ostream>
#include <vector>

#include "studies/accuracy.h"
#include "studies/case_run.h"
#include "studies/clearance.h"
#include "studies/design_check.h"
#include "studies/sweep.h"

namespace ionbelt {

// The studies run on the case; each may be null (not run).
struct Studies {
  const Clearance* clearance = nullptr;  // "points" and "check" are then the raised case's
  const Accuracy* accuracy = nullptr;    // the points are then the extrapolated ones
  const SweepSpec* sweep = nullptr;
  const std::vector<SweepRow>* sweep_rows = nullptr;
};

void write_json(const CaseRun& run, const Limits& limits, const Studies& studies,
                std::ostream& json);

}  // namespace ionbelt
