// The case as read, the per-bundle electrostatics and the per-point results
// of a case as one JSON document.
#pragma once

#include <ostream>

#include "profile/case_run.h"

namespace ionbelt {

void write_json(const CaseRun& run, std::ostream& json);

}  // namespace ionbelt
