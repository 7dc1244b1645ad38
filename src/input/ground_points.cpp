// The row of ground calculation positions; see ground_points.h.
#include "input/ground_points.h"

namespace ionbelt {

GroundRow ground_points(real XSTART, real XEND, real XINC, AREA& area) {
  if (XEND == XSTART) {
    area.NX = 1;
    area.XG(1) = XSTART;
    return GroundRow::Ok;
  }
  const bool rising = XEND > XSTART;
  if (rising && XINC <= 0.0f) {
    return GroundRow::IncMustBePositive;
  }
  if (!rising && XINC >= 0.0f) {
    return GroundRow::IncMustBeNegative;
  }
  double x = D(XSTART);
  int count = 0;
  while (count < kMaxPoints && (rising ? x <= D(XEND) : x >= D(XEND))) {
    ++count;
    area.XG(count) = store(x);
    x += D(XINC);
  }
  area.NX = count;
  return GroundRow::Ok;
}

}  // namespace ionbelt
