// Words that name a case's values in messages: a bundle by its number and
// name, a length in metres to three significant digits.
#pragma once

#include <string>

#include "model/records.h"

namespace ionbelt {

// "3 (NEG)", or "3" for a bundle without a name.
std::string bundle_label(const AREA& a, int i);

// "12.5 m" [m].
std::string metres_text(double v);

}  // namespace ionbelt
