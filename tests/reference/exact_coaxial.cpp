// The exact unipolar coaxial corona: see exact_coaxial.h. The voltage
// integral is a midpoint rule in ln(r) (20000 steps), the root a bisection.
#include "exact_coaxial.h"

#include <cmath>

namespace ionbelt::exact {

CoaxialCorona exact_coaxial_corona(const Coaxial& c, double volts) {
  const double a = c.wire_radius, R = c.outer_radius, E0 = c.onset_field;
  const auto field = [&](double K, double r) {
    return std::sqrt(std::pow(a * E0 / r, 2) + K * (1.0 - a * a / (r * r)));
  };
  const auto voltage = [&](double K) {
    const int steps = 20000;
    const double h = std::log(R / a) / steps;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i) {
      const double r = a * std::exp((i + 0.5) * h);
      sum += field(K, r) * r * h;
    }
    return sum;
  };
  double lo = 0.0, hi = E0 * E0;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (voltage(mid) < volts ? lo : hi) = mid;
  }
  const double K = 0.5 * (lo + hi);
  const double pi = 3.14159265358979323846;
  return {K * 2.0 * pi * c.eps0 * c.mobility, field(K, R)};
}

}  // namespace ionbelt::exact
