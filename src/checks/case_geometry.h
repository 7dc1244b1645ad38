// The geometry a line-charge model can represent: every bundle's equivalent
// cylinder (radius DEQ / 2 about its centre) clear of every other one and of
// the ground. Bundles whose cylinders overlap or touch, or a cylinder that
// reaches the ground, give line charges and fields that look plausible and
// mean nothing (a pole 2 mm from the other takes the other's sign), so the
// companions refuse such a case. The program itself keeps its report as it is.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"

namespace ionbelt {

// One message per fault, in bundle order, each pair once; none when the case
// `read` (in its own units, as the reader left it) is clear. Distances are
// given in metres.
std::vector<std::string> geometry_problems(const AREA& read);

}  // namespace ionbelt
