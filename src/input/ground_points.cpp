// The row of ground calculation positions; see ground_points.h.
#include "input/ground_points.h"

namespace ionbelt {

bool ground_row(real XSTART, real XEND, real XINC, std::size_t most, std::vector<real>& xs) {
  xs.clear();
  if (XEND == XSTART) {
    xs.push_back(XSTART);
    return false;
  }
  const bool rising = XEND > XSTART;
  double x = D(XSTART);  // running position, never rounded [case units]
  const auto before_end = [&] { return rising ? x <= D(XEND) : x >= D(XEND); };
  // The unrounded sum is tested, not the stored value. From 0 to 10 by 4 this gives 0, 4, 8; 12
  // fails the test.
  while (xs.size() < most && before_end()) {
    xs.push_back(store(x));
    x += D(XINC);
  }
  // Still true only if `most` ended the loop: 0 to 10 by 1 stops at x = 5 with `most` 5, but at 11
  // with `most` 11.
  return before_end();
}

GroundRow ground_points(real XSTART, real XEND, real XINC, AREA& area, bool* cut) {
  // Both sign checks precede any write, so a refused row leaves `area` and `cut` untouched.
  if (XEND > XSTART && XINC <= 0.0f) {
    return GroundRow::IncMustBePositive;
  }
  if (XEND < XSTART && XINC >= 0.0f) {
    return GroundRow::IncMustBeNegative;
  }
  std::vector<real> xs;
  const bool more = ground_row(XSTART, XEND, XINC, kMaxPoints, xs);
  area.NX = static_cast<std::int32_t>(xs.size());
  for (int k = 1; k <= area.NX; ++k) {
    area.XG(k) = xs[static_cast<std::size_t>(k - 1)];
  }
  if (cut != nullptr) {
    *cut = more;
  }
  return GroundRow::Ok;
}

}  // namespace ionbelt
