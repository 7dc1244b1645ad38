// Real-to-integer conversion with the system's rule for values out of range.
#include "model/real.h"

#include <cmath>

namespace ionbelt {

std::int32_t to_int32(double value) {
  const double whole = std::trunc(value);
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) {
    return INT32_MIN;  // also NaN, which fails both comparisons
  }
  return static_cast<std::int32_t>(whole);
}

}  // namespace ionbelt
