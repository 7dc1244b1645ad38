// The outer acceleration on a linear fixed point x = A x + b whose slow mode
// contracts by 0.98 a step (the plain iteration needs about 1400 steps to
// 1e-12): accelerated, it reaches the fixed point in a handful of steps, the
// passive component (a linear function of the active ones, as the potential
// is of the densities) stays that function of them, and a restart forgets
// the steps of the map before it.
#include "field/anderson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ionbelt::field {
namespace {

// x -> A x + b for three active components (eigenvalues 0.98, 0.5, -0.3 in
// a skewed basis), and the passive fourth: 2 x0 - x1 + 3 x2 of the image.
std::vector<double> image(const std::vector<double>& x) {
  std::vector<double> g(4);
  g[0] = 0.98 * x[0] + 0.2 * x[1] + 1.0;
  g[1] = 0.5 * x[1] + 0.1 * x[2] - 2.0;
  g[2] = -0.3 * x[2] + 0.5;
  g[3] = 2.0 * g[0] - g[1] + 3.0 * g[2];
  return g;
}

double distance(const std::vector<double>& x, const std::vector<double>& y) {
  double d = 0.0;
  for (std::size_t i = 0; i < 3; ++i) d = std::max(d, std::fabs(x[i] - y[i]));
  return d;
}

TEST(Anderson, ReachesTheFixedPointOfALinearMapInAFewSteps) {
  // The fixed point: x2 = 0.5 / 1.3, x1 = (0.1 x2 - 2) / 0.5, x0 = (0.2 x1 + 1) / 0.02.
  const double x2 = 0.5 / 1.3, x1 = (0.1 * x2 - 2.0) / 0.5, x0 = (0.2 * x1 + 1.0) / 0.02;
  const std::vector<double> fixed{x0, x1, x2};
  Anderson anderson(5, 3);
  std::vector<double> x{0.0, 0.0, 0.0, 0.0};
  int steps = 0;
  while (distance(x, fixed) > 1e-9 * std::fabs(x0) && steps < 50) {
    std::vector<double> g = image(x);
    anderson.mix(x, g, 1.0);
    x = g;
    ++steps;
    EXPECT_NEAR(x[3], 2.0 * x[0] - x[1] + 3.0 * x[2], 1e-9 * std::fabs(x0)) << "step " << steps;
  }
  EXPECT_LE(steps, 10);
}

TEST(Anderson, ARestartForgetsTheEarlierMap) {
  // Steps of x -> x + 100 (a map without a fixed point) and then of the map
  // above: without the restart, the first map's steps would be combined in.
  Anderson anderson(5, 3);
  std::vector<double> x{0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < 3; ++k) {
    std::vector<double> g{x[0] + 100.0, x[1] + 100.0, x[2] + 100.0, 0.0};
    anderson.mix(x, g, 1.0);
    x = g;
  }
  anderson.restart();
  std::vector<double> g = image(x);
  const std::vector<double> plain = g;
  anderson.mix(x, g, 1.0);
  EXPECT_EQ(g, plain);  // the first step after a restart is the plain one
}

}  // namespace
}  // namespace ionbelt::field
