// The voltage a gap of air can hold at most; see air_breakdown.h.
#include "checks/air_breakdown.h"

#include <algorithm>
#include <cmath>

namespace ionbelt {

double air_breakdown_kv(double gap_m) {
  const double d = 100.0 * gap_m;  // [cm]
  return std::max(kPaschenMinimumKv, 24.36 * d + 6.72 * std::sqrt(d));
}

}  // namespace ionbelt
