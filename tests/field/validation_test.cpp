// Validations of the 2-D ion-flow solver that run as tests: below onset the
// ground field is the image-charge field of a cylinder above ground; the
// charge balance of each ion species closes; a monopole does not depend on
// the recombination coefficient; a symmetric bipole gives an antisymmetric
// profile; a wind shifts the profile downwind and a wind of 0 is no wind.
// The studies that need fine meshes are in docs/field-validation.md.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <sstream>
#include <string>

#include "field/case_problem.h"
#include "input/case_reader.h"

namespace ionbelt::field {
namespace {

AREA computed(const std::string& text) {
  std::istringstream in(text);
  const CaseReading reading = read_case(in);
  EXPECT_EQ(reading.IERR, 0) << text;
  return reading.area;
}

Solution solved(const std::string& text, double scale, double recombination = 2.2e-12,
                double wind = 0.0) {
  const AREA c = computed(text);
  Settings settings;
  settings.sizes.scale = scale;
  settings.recombination = recombination;
  settings.wind = wind;
  const Solution s = solve(case_problem(c), settings);
  EXPECT_TRUE(s.converged);
  return s;
}

const char* const kBipole =
    "BIPOLE\nT2\nM\n15 1.5 15 1.5\n-30 30 2\n0.1\n"
    "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n";
const char* const kMonopole =
    "MONOPOLE\nT2\nM\n15 1.5 15 1.8\n-30 30 5\n0.1\nPOS 0 10 1 30 0 400\n";

TEST(FieldValidation, BelowOnsetTheGroundFieldIsTheImageChargeField) {
  // 100 kV on a 30 mm conductor 10 m up: 9 kV/cm at the surface, below 15.
  const AREA c = computed("LOW\nT2\nM\n15 1.5 15 1.8\n0 30 2.5\n0.1\nPOS 0 10 1 30 0 100\n");
  const Problem p = case_problem(c);
  ASSERT_EQ(p.conductors[0].emits, 0);
  const Solution s = solve(p, Settings{});
  // A cylinder of radius a at height h and potential V above a conducting
  // plane: line charges +-q at +-sqrt(h^2 - a^2), q = 2 pi eps0 V / acosh(h / a).
  const double a = p.domain.cylinders[0].radius, h = 10.0, V = 100e3, eps0 = p.eps0;
  const double q = 2.0 * M_PI * eps0 * V / std::acosh(h / a);
  const double d = std::sqrt(h * h - a * a);
  for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
    const double x = s.ground_x[k];
    const double exact = q / (M_PI * eps0) * d / (x * x + d * d);
    EXPECT_NEAR(s.ground_enom[k] / exact, 1.0, 1e-3) << x;
    EXPECT_EQ(s.ground_eenh[k], s.ground_enom[k]) << x;  // no space charge
    EXPECT_EQ(s.ground_current[k], 0.0);
  }
}

TEST(FieldValidation, TheChargeBalanceOfEachSpeciesCloses) {
  const Solution s = solved(kBipole, 2.0);
  for (const Balance* b : {&s.positive, &s.negative}) {
    const double emitted = std::accumulate(b->emitted.begin(), b->emitted.end(), 0.0);
    const double collected = std::accumulate(b->to_conductor.begin(), b->to_conductor.end(), 0.0);
    ASSERT_NE(emitted, 0.0);
    EXPECT_NEAR((b->to_ground + collected + b->to_far + b->recombined) / emitted, 1.0, 1e-6);
    // Between the poles most ions meet the other polarity.
    EXPECT_GT(b->recombined / emitted, 0.3);
  }
}

TEST(FieldValidation, AMonopoleDoesNotDependOnRecombination) {
  const Solution none = solved(kMonopole, 2.0, 0.0);
  for (const double R : {2.2e-12, 1e-10}) {
    const Solution with = solved(kMonopole, 2.0, R);
    EXPECT_EQ(with.ground_eenh, none.ground_eenh) << R;
    EXPECT_EQ(with.ground_current, none.ground_current) << R;
  }
}

TEST(FieldValidation, ASymmetricBipoleGivesAnAntisymmetricProfile) {
  // Equal mobilities, a ground row symmetric about the centre line.
  const Solution s = solved(kBipole, 1.0);
  const std::size_t n = s.ground_x.size();
  double peak = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    peak = std::max(peak, std::fabs(s.ground_eenh[k]));
  }
  for (std::size_t k = 0; k < n; ++k) {
    ASSERT_EQ(s.ground_x[k], -s.ground_x[n - 1 - k]);
    EXPECT_NEAR(s.ground_eenh[k] + s.ground_eenh[n - 1 - k], 0.0, 5e-3 * peak) << s.ground_x[k];
  }
}

TEST(FieldValidation, WindShiftsTheProfileDownwindAndNoWindIsNoWind) {
  const Solution calm = solved(kMonopole, 2.0);
  EXPECT_EQ(solved(kMonopole, 2.0, 2.2e-12, 0.0).ground_current, calm.ground_current);
  const Solution windy = solved(kMonopole, 2.0, 2.2e-12, 3.0);  // towards +x
  // The centroid of the ground current moves downwind; the nominal field does not.
  const auto centroid = [](const Solution& s) {
    double sum = 0.0, moment = 0.0;
    for (std::size_t k = 0; k < s.ground_x.size(); ++k) {
      sum += s.ground_current[k];
      moment += s.ground_current[k] * s.ground_x[k];
    }
    return moment / sum;
  };
  EXPECT_GT(centroid(windy), centroid(calm) + 1.0);
  EXPECT_EQ(windy.ground_enom, calm.ground_enom);
  const std::size_t n = windy.ground_x.size();
  EXPECT_GT(windy.ground_current[n - 2], calm.ground_current[n - 2]);  // downwind side
  EXPECT_LT(windy.ground_current[1], calm.ground_current[1]);          // upwind side
}

}  // namespace
}  // namespace ionbelt::field
