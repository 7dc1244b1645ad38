// Decibel levels; see levels.h.
#include "corona/levels.h"

#include <cmath>
#include <limits>

namespace ionbelt::corona {

double altitude_correction(double altitude, AltitudeConvention convention) {
  const double origin = convention == AltitudeConvention::From300m ? 300.0 : 0.0;
  return (altitude - origin) / kMetresPerDecibel;
}

double energy_sum(const std::vector<double>& levels) {
  double top = -std::numeric_limits<double>::infinity();
  for (double L : levels) {
    // std::fmax ignores a NaN operand, so without this return the NaN would be lost from top.
    if (std::isnan(L)) {
      return L;
    }
    top = std::fmax(top, L);
  }
  // With an infinite top, L - top below could be inf - inf, which is NaN.
  if (std::isinf(top)) {
    return top;
  }
  double sum = 0.0;
  for (double L : levels) {
    // The loudest level adds exactly 1: two levels of 50 dB give sum 2 and 53.01 dB.
    sum += std::pow(10.0, (L - top) / 10.0);
  }
  return top + 10.0 * std::log10(sum);
}

}  // namespace ionbelt::corona
