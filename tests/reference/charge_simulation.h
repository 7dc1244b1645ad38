// Charge simulation of the surface fields of conductor bundles above a
// conducting ground (SI units), a reference for the bundle-gradient rule and
// for the 2-D field solver. The surface charge of every subconductor is a
// Fourier series in the angle around it, sigma / eps0 = a0 + sum_k (a_k cos k
// theta + b_k sin k theta), k = 1..K; outside the subconductor this is a line
// charge plus multipoles at its centre, each with its image of opposite sign
// below the ground. The potential is matched to the bundle voltage at 2K + 1
// equally spaced points on every subconductor surface (a square dense system,
// solved by Gaussian elimination with partial pivoting). Since the field inside
// a conductor is zero, the surface field is sigma / eps0 itself: the series
// gives it all around the circumference, its mean a0 exactly Q / (2 pi eps0 r).
// The error falls geometrically with K, as (r / distance to the nearest other
// subconductor or image)^K; K = 16 is ample for s / r >= 5.
#pragma once

#include <vector>

namespace ionbelt::reference {

struct SimulatedBundle {
  double x;         // bundle centre [m]
  double y;         // bundle centre height above the ground [m]
  int n;            // subconductors, centres on the circle of radius s / (2 sin(pi/n))
  double r;         // subconductor radius [m]
  double s;         // adjacent subconductor spacing [m] (unused for n = 1)
  double volts;     // [V]
  double rotation;  // angle of subconductor 0's centre about the bundle centre,
                    // from +x, counter-clockwise [rad]; the others follow at 2 pi / n
};

struct SurfaceField {
  double x, y;            // subconductor centre [m]
  double r;               // [m]
  std::vector<double> a;  // a[0..K]: mean and cosine coefficients of the surface field [V/m]
  std::vector<double> b;  // b[0..K]: sine coefficients (b[0] unused) [V/m]
  double mean;            // a[0], the mean surface field [V/m]
  double peak;            // the surface field of largest magnitude, with its sign [V/m]
  double peak_angle;      // where it is, from +x counter-clockwise [rad]

  // The outward normal surface field at angle theta [rad] from +x [V/m].
  double field(double theta) const;
};

struct BundleField {
  double charge;  // line charge Q [C/m]
  std::vector<SurfaceField> subconductors;
  double mean;               // mean of the subconductor means [V/m]
  double mean_of_peaks;      // mean of the subconductor peaks [V/m]
  double hottest;            // the peak of largest magnitude [V/m]
  int hottest_subconductor;  // its index, 0..n-1
  double hottest_angle;      // [rad]
};

struct ChargeSimulation {
  std::vector<SimulatedBundle> bundles;
  int harmonics = 16;  // K, Fourier terms per subconductor
  // With ground, y = 0 is a conductor at 0 V (images at -y). Without it, the
  // conductors are alone in space and a line charge's potential is taken as
  // zero 1 m from it.
  bool ground = true;
  double eps0 = 8.8541878128e-12;  // [F/m], only for the charges
};

std::vector<BundleField> simulate(const ChargeSimulation& simulation);

// The symmetric bipoles on which the bundle rule is checked (n = 2, 4, 6):
// subconductor radius r and adjacent spacing s, height H and pole spacing P
// [m], pole voltage [V].
struct RuleBipole {
  int n;
  double r, s, H, P, volts;
};
inline constexpr RuleBipole kRuleBipoles[] = {{2, 0.020345, 0.4572, 13.716, 10.9728, 4e5},
                                              {4, 0.0153, 0.457, 15.0, 15.0, 5e5},
                                              {6, 0.0168, 0.45, 20.0, 22.0, 8e5}};

}  // namespace ionbelt::reference
