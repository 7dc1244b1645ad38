// Surface gradients of a bundle of n subconductors of radius r [m] on a circle:
// the mean subconductor gradient from the bundle's line charge and the maximum
// by the Markt-Mengele bundle factor, in V/m (kKilovoltPerCm converts to the
// kV/cm that the noise and interference formulas take).
#pragma once

namespace ionbelt::corona {

constexpr double kKilovoltPerCm = 1e5;  // one kV/cm in V/m

// Bundle radius R = s / (2 sin(pi/n)) [m]: the circle through the subconductor
// centres, from the adjacent spacing s [m]. A single conductor (n = 1) has R = 0.
double bundle_radius(int n, double s);

// Equivalent radius r_eq = (n r R^(n-1))^(1/n) [m]: the single conductor with
// the bundle's charge at the same voltage, when the bundle is far from ground
// and other conductors. r_eq = r for n = 1.
double equivalent_radius(int n, double r, double R);

// Mean subconductor surface gradient g_av = Q / (n 2 pi eps0 r) [V/m], with the
// sign of the bundle line charge Q [C/m]; eps0 [F/m] is the caller's, so that a
// program passes its own constant.
double mean_gradient(double Q, int n, double r, double eps0);

// Markt-Mengele maximum gradient g_max = g_av (1 + (n-1) r / R) [V/m], the mean
// over the subconductors of each one's maximum (accurate to 1-2 % for s/r >= 10
// far from ground and other poles); g_max = g_av for n = 1.
double max_gradient(double g_av, int n, double r, double R);

// A symmetric bipole: poles +V and -V at height H, pole spacing P, equal bundles.
struct SymmetricBipole {
  double volts;    // V, the pole voltage magnitude [V]
  double height;   // H [m]
  double spacing;  // P [m]; infinite: a monopole at +V alone
  int n;           // subconductors per bundle
  double r;        // subconductor radius [m]
  double s;        // adjacent subconductor spacing [m]
};

// Line charge Q [C/m] of the +V pole in closed form (line charges at the bundle
// centres, ground images, equivalent radius):
// Q / (2 pi eps0) = V / ln(2H / (r_eq sqrt(1 + (2H/P)^2))).
double symmetric_bipole_charge(const SymmetricBipole& line, double eps0);

// None of these check their input: zero or negative n, radii or spacings give
// NaN, an infinity or a meaningless finite value (never a trap), and NaN
// propagates.

}  // namespace ionbelt::corona
