// Bundle gradients: the closed form and the bundle rule against the reference
// script, and against the charge simulation of every subconductor's surface.
#include "corona/bundle_gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "reference/charge_simulation.h"

namespace ionbelt::corona {
namespace {

constexpr double kEps0 = 8.8541878128e-12;  // [F/m]
constexpr double kPi = 3.14159265358979323846;
const double kInf = std::numeric_limits<double>::infinity();

struct Line {
  const char* name;
  SymmetricBipole bipole;
  double g_av, g_max;  // [kV/cm]
};

// clang-format off
const Line kLines[] = {
    // Values from tests/reference/corona_reference.py; A is the worked case
    // (19.724 and 22.526 kV/cm as quoted with the formulas).
    {"A +-500 kV 4 x 30.6 mm", {500e3, 15.0, 15.0, 4, 0.0153, 0.457}, 19.724067330611696, 22.52567914189551},
    {"B +-800 kV 6 x 33.6 mm", {800e3, 20.0, 22.0, 6, 0.0168, 0.45}, 19.807799907957996, 23.50525589077682},
    {"C +300 kV monopole 45 mm", {300e3, 12.0, kInf, 1, 0.0225, 0.0}, 19.123309653279975, 19.123309653279975},
    {"D +-400 kV 2 x 1.602 in", {400e3, 45 * 0.3048, 36 * 0.3048, 2, 1.602 * 0.0127, 18 * 0.0254},
     21.095022923338828, 22.972479963515983},
};
// clang-format on

struct Gradients {
  double g_av, g_max;  // [V/m]
};

Gradients rule(const SymmetricBipole& line) {
  const double g_av = mean_gradient(symmetric_bipole_charge(line, kEps0), line.n, line.r, kEps0);
  return {g_av, max_gradient(g_av, line.n, line.r, bundle_radius(line.n, line.s))};
}

TEST(BundleGradient, ClosedFormAndRuleMatchReference) {
  for (const Line& line : kLines) {
    SCOPED_TRACE(line.name);
    const Gradients g = rule(line.bipole);
    EXPECT_NEAR(g.g_av / kKilovoltPerCm, line.g_av, 1e-4 * line.g_av);
    EXPECT_NEAR(g.g_max / kKilovoltPerCm, line.g_max, 1e-4 * line.g_max);
  }
  // Line A: R = 0.457 / (2 sin 45 deg) = 0.323148 m; r_eq = (4 x 0.0153 x
  // R^3)^(1/4) = 0.213176 m and Q = 6.715471e-6 C/m (reference script).
  EXPECT_NEAR(bundle_radius(4, 0.457), 0.457 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(equivalent_radius(4, 0.0153, bundle_radius(4, 0.457)), 0.213176220, 1e-8);
  EXPECT_NEAR(symmetric_bipole_charge(kLines[0].bipole, kEps0), 6.715471290e-6, 1e-14);
}

TEST(BundleGradient, SingleConductorHasNoBundleFactor) {
  EXPECT_EQ(bundle_radius(1, 0.45), 0.0);
  EXPECT_DOUBLE_EQ(equivalent_radius(1, 0.0225, 0.0), 0.0225);
  EXPECT_EQ(max_gradient(1.9e6, 1, 0.0225, 0.0), 1.9e6);
}

TEST(BundleGradient, BadInputGivesNoFiniteNumberOrPropagatesNaN) {
  EXPECT_TRUE(std::isnan(bundle_radius(0, 0.45)));
  EXPECT_TRUE(std::isinf(mean_gradient(1e-5, 4, 0.0, kEps0)));
  EXPECT_TRUE(std::isnan(max_gradient(std::nan(""), 4, 0.0153, 0.32)));
  EXPECT_TRUE(std::isinf(max_gradient(2e6, 4, 0.0153, 0.0)));
  SymmetricBipole line = kLines[0].bipole;
  line.height = -15.0;
  EXPECT_TRUE(std::isnan(symmetric_bipole_charge(line, kEps0)));
}

// The symmetric bipoles of lines D, A and B (n = 2, 4, 6) with the usual
// bundle orientations: the twin horizontal, the square with horizontal sides,
// the hexagon with a subconductor on the horizontal axis.
struct RuleCase {
  int line;                     // index into kLines
  double rotation;              // [rad]
  double below_hottest_quoted;  // rule below the hottest point [%], as quoted with the formulas
};

const RuleCase kRuleCases[] = {{3, 0.0, 1.0}, {0, kPi / 4, 1.6}, {1, 0.0, 2.3}};

reference::ChargeSimulation simulation_of(const SymmetricBipole& line, double rotation, int K) {
  reference::ChargeSimulation sim;
  sim.harmonics = K;
  sim.eps0 = kEps0;
  sim.bundles = {{line.spacing / 2, line.height, line.n, line.r, line.s, line.volts, rotation},
                 {-line.spacing / 2, line.height, line.n, line.r, line.s, -line.volts, rotation}};
  return sim;
}

TEST(BundleGradient, RuleAgreesWithChargeSimulation) {
  std::printf("n  mean vs g_av [%%]  g_max vs mean of maxima [%%]  g_max vs hottest [%%]\n");
  for (const RuleCase& c : kRuleCases) {
    const Line& line = kLines[c.line];
    SCOPED_TRACE(line.name);
    const Gradients g = rule(line.bipole);
    const reference::BundleField positive =
        reference::simulate(simulation_of(line.bipole, c.rotation, 16))[0];
    const double mean_error = g.g_av / positive.mean - 1.0;
    const double max_error = g.g_max / positive.mean_of_peaks - 1.0;
    const double below_hottest = 1.0 - g.g_max / positive.hottest;
    std::printf("%d  %+.4f  %+.3f  %+.3f\n", line.bipole.n, 100 * mean_error, 100 * max_error,
                -100 * below_hottest);
    // The closed form's charge (equivalent radius, line charges at the
    // centres) gives the mean subconductor gradient within 0.1 %.
    EXPECT_LT(std::fabs(mean_error), 1e-3);
    // Markt-Mengele gives the mean of the subconductor maxima within 0.5 % ...
    EXPECT_LT(std::fabs(max_error), 5e-3);
    // ... and lies 1-4 % below the single hottest point, within 0.3 % of the
    // figure quoted with the formulas.
    EXPECT_GT(below_hottest, 0.01);
    EXPECT_LT(below_hottest, 0.04);
    EXPECT_NEAR(100 * below_hottest, c.below_hottest_quoted, 0.3);
    // That point faces the other pole, at -x: the subconductor on the inner
    // side, its surface pointing along -x within 45 degrees.
    const reference::SurfaceField& hot = positive.subconductors[positive.hottest_subconductor];
    EXPECT_LT(std::cos(positive.hottest_angle), -std::cos(kPi / 4));
    EXPECT_LT(hot.x, line.bipole.spacing / 2);
  }
}

}  // namespace
}  // namespace ionbelt::corona
