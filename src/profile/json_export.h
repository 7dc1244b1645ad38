// The case as read, the per-bundle electrostatics and the per-point results
// of a case as one JSON document. Lengths are in the case's units, onset
// gradients in kV/cm, mobilities in cm2/(V s), results as in OUT.
#pragma once

#include <ostream>

#include "profile/case_run.h"

namespace ionbelt {

void write_json(const CaseRun& run, std::ostream& json);

}  // namespace ionbelt
