// The charge-simulation reference against exact solutions, and its
// convergence with the number of Fourier terms.
#include "reference/charge_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ionbelt::reference {
namespace {

constexpr double kEps0 = 8.8541878128e-12;  // [F/m]
constexpr double kPi = 3.14159265358979323846;

ChargeSimulation one_conductor(double height, double r, double volts, bool ground) {
  ChargeSimulation sim;
  sim.ground = ground;
  sim.eps0 = kEps0;
  sim.bundles = {{0.0, height, 1, r, 0.0, volts, 0.0}};
  return sim;
}

TEST(ChargeSimulation, IsolatedConductorHasUniformFieldQOver2PiEps0R) {
  const double r = 0.02, V = 1e5;
  const BundleField f = simulate(one_conductor(10.0, r, V, false))[0];
  // Potential zero 1 m from the line charge: Q = 2 pi eps0 V / ln(1 / r).
  const double Q = 2 * kPi * kEps0 * V / std::log(1.0 / r);
  const double E = Q / (2 * kPi * kEps0 * r);
  EXPECT_NEAR(f.charge, Q, 1e-12 * Q);
  EXPECT_NEAR(f.mean, E, 1e-12 * E);
  EXPECT_NEAR(f.hottest, E, 1e-12 * E);
  EXPECT_NEAR(f.subconductors[0].field(1.234), E, 1e-12 * E);
}

TEST(ChargeSimulation, ConductorAboveGroundMatchesExactSolution) {
  // A cylinder of radius r, centre at H, is the equipotential of line charges
  // +-Q at heights +-h, h = sqrt(H^2 - r^2): Q = 2 pi eps0 V / acosh(H / r);
  // its surface field is Q / (2 pi eps0) h / (r (H -+ r)) at the bottom and
  // the top. H = 3 r keeps the image close, so that many terms matter.
  const double r = 0.01, H = 3 * r, V = 1e4;
  const BundleField f = simulate(one_conductor(H, r, V, true))[0];
  const double Q = 2 * kPi * kEps0 * V / std::acosh(H / r);
  const double h = std::sqrt(H * H - r * r), CKQ = Q / (2 * kPi * kEps0);
  EXPECT_NEAR(f.charge, Q, 1e-9 * Q);
  EXPECT_NEAR(f.mean, Q / (2 * kPi * kEps0 * r), 1e-9 * f.mean);
  const double bottom = CKQ * h / (r * (H - r)), top = CKQ * h / (r * (H + r));
  EXPECT_NEAR(f.hottest, bottom, 1e-9 * bottom);
  EXPECT_NEAR(f.hottest_angle, -kPi / 2, 1e-6);
  EXPECT_NEAR(f.subconductors[0].field(kPi / 2), top, 1e-9 * top);
}

TEST(ChargeSimulation, ConvergesWhenTheTermsDouble) {
  // The bipoles of the bundle-rule check (n = 2, 4, 6), far from their
  // convergence limit: K = 8 against 16 and 16 against 32.
  for (const RuleBipole& c : kRuleBipoles) {
    SCOPED_TRACE(c.n);
    BundleField previous{};
    for (int K : {8, 16, 32}) {
      ChargeSimulation sim;
      sim.harmonics = K;
      sim.bundles = {{c.P / 2, c.H, c.n, c.r, c.s, c.volts, 0.0},
                     {-c.P / 2, c.H, c.n, c.r, c.s, -c.volts, 0.0}};
      const BundleField f = simulate(sim)[0];
      if (K > 8) {
        EXPECT_NEAR(f.mean, previous.mean, 1e-5 * f.mean);
        EXPECT_NEAR(f.mean_of_peaks, previous.mean_of_peaks, 1e-5 * f.mean);
        EXPECT_NEAR(f.hottest, previous.hottest, 1e-5 * f.mean);
      }
      previous = f;
    }
  }
}

}  // namespace
}  // namespace ionbelt::reference
