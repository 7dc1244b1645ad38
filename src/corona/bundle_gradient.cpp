// Bundle surface gradients; see bundle_gradient.h.
#include "corona/bundle_gradient.h"

#include <cmath>

namespace ionbelt::corona {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

double bundle_radius(int n, double s) {
  // In floating point sin(pi) is tiny but not zero, so the general formula would give a huge
  // radius for n = 1.
  if (n == 1) {
    return 0.0;
  }
  // Neighbours subtend 2 pi/n at the centre: n = 2 gives s/2, n = 4 gives s/sqrt(2).
  return s / (2.0 * std::sin(kPi / n));
}

double equivalent_radius(int n, double r, double R) {
  // R^0 = 1 for n = 1, also when R = 0.
  return std::pow(n * r * std::pow(R, n - 1), 1.0 / n);
}

double mean_gradient(double Q, int n, double r, double eps0) {
  return Q / (n * 2.0 * kPi * eps0 * r);
}

double max_gradient(double g_av, int n, double r, double R) {
  // Must return before the division: bundle_radius gives R = 0 here, and 0/0 would be NaN.
  if (n == 1) {
    return g_av;
  }
  return g_av * (1.0 + (n - 1) * r / R);
}

double symmetric_bipole_charge(const SymmetricBipole& line, double eps0) {
  const double r_eq = equivalent_radius(line.n, line.r, bundle_radius(line.n, line.s));
  const double ratio = 2.0 * line.height / line.spacing;  // 0 for a monopole (P infinite)
  const double coefficient = std::log(2.0 * line.height / (r_eq * std::sqrt(1.0 + ratio * ratio)));
  return 2.0 * kPi * eps0 * line.volts / coefficient;
}

}  // namespace ionbelt::corona
