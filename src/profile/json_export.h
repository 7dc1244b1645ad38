// The case as read, the per-bundle electrostatics, the per-point results, the
// design check and (when searched) the clearance of a case as one JSON
// document. Lengths are in the case's units unless a key says metres, onset
// gradients in kV/cm, mobilities in cm2/(V s), results as the report gives
// them. Every single-precision value is written as the shortest decimal that
// reads back to the same value.
#pragma once

#include <ostream>

#include "profile/case_run.h"
#include "profile/clearance.h"
#include "profile/design_check.h"

namespace ionbelt {

// `clearance` may be null (not searched). When it is given, "points" and
// "check" are those of the raised case.
void write_json(const CaseRun& run, const Limits& limits, const Clearance* clearance,
                std::ostream& json);

}  // namespace ionbelt
