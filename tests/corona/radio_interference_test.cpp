// Radio interference: the two formulas, the lateral profile and the reporting
// point against the reference script, the corrections, and how positive
// bundles combine.
#include "corona/radio_interference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "corona/reference_lines.h"

namespace ionbelt::corona {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

InterferenceOptions with(InterferenceFormula formula, double frequency) {
  InterferenceOptions options;
  options.formula = formula;
  options.frequency = frequency;
  return options;
}

TEST(RadioInterference, WorkedCaseMatchesQuotedNumbers) {
  // Antenna 2 m high, 20 m laterally from the positive pole: D = 23.85 m.
  // Quoted to 0.01 dB; more digits from the reference script.
  const double g = 22.52567914189551, D = std::hypot(20.0, 13.0);
  EXPECT_NEAR(cigre_interference(g, 1.53, 4, 0.5, D), 44.736239, 0.01);  // 44.74
  EXPECT_NEAR(bpa_interference(g, 3.06, 0.5, D), 41.731127, 0.01);       // 41.73
  EXPECT_NEAR(bpa_interference(g, 3.06, 1.0, D), 36.616718, 0.01);       // 36.62
}

TEST(RadioInterference, ProfilesMatchReference) {
  struct Case {
    std::vector<CoronaBundle> (*line)();
    double x;                             // [m]
    double cigre05, cigre1, bpa05, bpa1;  // [dB above 1 uV/m] at 0.5 and 1 MHz
  };
  // clang-format off
  const Case cases[] = {
      // From tests/reference/corona_reference.py: fair weather, sea level,
      // antenna 2 m high.
      {test::line_a, -30.0, 37.4393, 32.3249, 32.8864, 27.7720},
      {test::line_a,   0.0, 51.3766, 46.2622, 49.7801, 44.6657},
      {test::line_a,  30.0, 43.5094, 38.3950, 40.2441, 35.1297},
      {test::line_b, -30.0, 40.0269, 34.9125, 34.0057, 28.8913},
      {test::line_b,   0.0, 50.8139, 45.6994, 47.0808, 41.9664},
      {test::line_b,  30.0, 47.7229, 42.6085, 43.3342, 38.2198},
      {test::line_c, -30.0, 39.9461, 34.8317, 37.4171, 32.3027},
      {test::line_c,   0.0, 56.4461, 51.3317, 57.4171, 52.3027},
      {test::line_c,  30.0, 39.9461, 34.8317, 37.4171, 32.3027},
      {test::line_d, -30.0, 43.2055, 38.0911, 39.6168, 34.5024},
      {test::line_d,   0.0, 58.4085, 53.2941, 58.0446, 52.9302},
      {test::line_d,  30.0, 47.7743, 42.6599, 45.1547, 40.0403},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line()[0].n << " subconductors, x " << c.x);
    const std::vector<CoronaBundle> bundles = c.line();
    const auto at = [&](InterferenceFormula formula, double frequency) {
      return interference_profile(bundles, {c.x}, with(formula, frequency))[0];
    };
    EXPECT_NEAR(at(InterferenceFormula::Cigre, 0.5), c.cigre05, 0.01);
    EXPECT_NEAR(at(InterferenceFormula::Cigre, 1.0), c.cigre1, 0.01);
    EXPECT_NEAR(at(InterferenceFormula::Bpa, 0.5), c.bpa05, 0.01);
    EXPECT_NEAR(at(InterferenceFormula::Bpa, 1.0), c.bpa1, 0.01);
  }
}

TEST(RadioInterference, ReportingPointIsOutsideThePositivePole) {
  struct Case {
    std::vector<CoronaBundle> (*line)();
    bool mirrored;  // polarities swapped: the positive pole on the -x side
    double x, cigre, bpa;
  };
  // clang-format off
  const Case cases[] = {
      // From tests/reference/corona_reference.py, 0.5 MHz; A is the worked case.
      {test::line_a, false,  27.5,    44.7362, 41.7311},
      {test::line_a, true,  -27.5,    44.7362, 41.7311},
      {test::line_b, false,  31.0,    47.3261, 42.8532},
      {test::line_c, false,  20.0,    44.9131, 43.4377},  // monopole: the +x side
      {test::line_d, false,  25.4864, 50.0509, 47.9142},
      {test::line_d, true,  -25.4864, 50.0509, 47.9142},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line()[0].n << (c.mirrored ? " mirrored" : ""));
    std::vector<CoronaBundle> bundles = c.line();
    if (c.mirrored) {
      for (CoronaBundle& b : bundles) {
        b.polarity = -b.polarity;
      }
    }
    const ReportingPoint cigre =
        interference_at_reporting_point(bundles, with(InterferenceFormula::Cigre, 0.5));
    const ReportingPoint bpa =
        interference_at_reporting_point(bundles, with(InterferenceFormula::Bpa, 0.5));
    EXPECT_NEAR(cigre.x, c.x, 1e-4);
    EXPECT_NEAR(cigre.level, c.cigre, 0.01);
    EXPECT_NEAR(bpa.x, c.x, 1e-4);
    EXPECT_NEAR(bpa.level, c.bpa, 0.01);
  }
}

TEST(RadioInterference, WeatherAndAltitudeCorrections) {
  struct Case {
    Weather weather;
    double altitude;
    AltitudeConvention convention;
    double correction;  // [dB]
  };
  // clang-format off
  const Case cases[] = {
      {Weather::Fair,    0.0, AltitudeConvention::FromSeaLevel,  0.0},
      {Weather::Foul,    0.0, AltitudeConvention::FromSeaLevel, -3.0},
      {Weather::Fair, 1500.0, AltitudeConvention::FromSeaLevel,  5.0},
      {Weather::Fair, 1500.0, AltitudeConvention::From300m,      4.0},
      {Weather::Foul,  150.0, AltitudeConvention::From300m,     -3.5},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.correction);
    InterferenceOptions options;
    options.weather = c.weather;
    options.altitude = c.altitude;
    options.altitude_convention = c.convention;
    EXPECT_DOUBLE_EQ(interference_correction(options), c.correction);
    // The profile moves by the same amount (line A at x = 30 m: 43.5094 dB
    // fair at sea level, from the reference script).
    EXPECT_NEAR(interference_profile(test::line_a(), {30.0}, options)[0], 43.5094 + c.correction,
                0.01);
  }
}

TEST(RadioInterference, OnlyPositiveBundlesCount) {
  std::vector<CoronaBundle> bundles = test::line_a();
  const std::vector<double> x = {-25.0, 0.0, 25.0};
  const std::vector<double> bipole = interference_profile(bundles, x, InterferenceOptions{});
  bundles.push_back({-4.0, 25.0, 1, 1.0, 30.0, 0});  // earth wire
  bundles.erase(bundles.begin());                    // the negative pole
  const std::vector<double> positive = interference_profile(bundles, x, InterferenceOptions{});
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_EQ(positive[i], bipole[i]);
  }
  bundles[0].polarity = -1;
  EXPECT_EQ(interference_profile(bundles, {0.0}, InterferenceOptions{})[0], -kInf);
  const ReportingPoint none = interference_at_reporting_point(bundles, InterferenceOptions{});
  EXPECT_TRUE(std::isnan(none.x));
  EXPECT_EQ(none.level, -kInf);
}

TEST(RadioInterference, SeveralPositiveBundlesCombineAsChosen) {
  // Two equal positive bundles at x = +-10 m: halfway between them the energy
  // sum is 10 log 2 above the loudest; beside one of them it is less.
  const std::vector<CoronaBundle> bundles = {{-10.0, 15.0, 4, 3.06, 22.0, +1},
                                             {10.0, 15.0, 4, 3.06, 22.0, +1}};
  InterferenceOptions options;
  const std::vector<double> loudest = interference_profile(bundles, {0.0, 10.0}, options);
  options.positive_bundles = PositiveBundles::EnergySum;
  const std::vector<double> sum = interference_profile(bundles, {0.0, 10.0}, options);
  EXPECT_NEAR(sum[0] - loudest[0], 10.0 * std::log10(2.0), 1e-12);
  EXPECT_GT(sum[1] - loudest[1], 0.0);
  EXPECT_LT(sum[1] - loudest[1], 1.0);
  // One of them alone: the rule makes no difference.
  const std::vector<CoronaBundle> one = {bundles[1]};
  EXPECT_DOUBLE_EQ(interference_profile(one, {3.0}, options)[0],
                   interference_profile(one, {3.0}, InterferenceOptions{})[0]);
}

TEST(RadioInterference, ReportingPointOfSeveralPositiveBundlesIsTheLoudest) {
  // Two positive bundles right of the tower centre, the louder first: each
  // reports away from their centre at x = 20 m, the louder at x = -10 m. From
  // x = -10 m the quieter bundle is 40 m away and 4 kV/cm lower: it adds
  // nothing to the loudest-bundle level.
  const std::vector<CoronaBundle> bundles = {{10.0, 15.0, 4, 3.06, 24.0, +1},
                                             {30.0, 15.0, 4, 3.06, 20.0, +1}};
  const ReportingPoint point = interference_at_reporting_point(bundles, InterferenceOptions{});
  EXPECT_EQ(point.x, -10.0);
  EXPECT_DOUBLE_EQ(point.level, cigre_interference(24.0, 1.53, 4, 0.5, std::hypot(20.0, 13.0)));
  // A monopole with its metallic return (0 kV) at x = -8 m reports away from it.
  const std::vector<CoronaBundle> monopole = {{0.0, 15.0, 4, 3.06, 22.0, +1},
                                              {-8.0, 15.0, 4, 3.06, 0.0, 0}};
  EXPECT_EQ(interference_at_reporting_point(monopole, InterferenceOptions{}).x, 20.0);
}

TEST(RadioInterference, BadInputGivesNoFiniteLevel) {
  std::vector<CoronaBundle> bundles = test::line_a();
  bundles[1].g_max = std::nan("");
  EXPECT_TRUE(std::isnan(interference_profile(bundles, {0.0}, InterferenceOptions{})[0]));
  EXPECT_TRUE(std::isnan(interference_at_reporting_point(bundles, InterferenceOptions{}).level));
  EXPECT_EQ(cigre_interference(22.0, 1.5, 4, 0.0, 20.0), -kInf);  // zero frequency
  EXPECT_TRUE(std::isnan(bpa_interference(22.0, -3.0, 0.5, 20.0)));
}

}  // namespace
}  // namespace ionbelt::corona
