// Audible noise: the three formulas and the lateral profile against the
// reference script, the energy sum of the poles, and the corrections.
#include "corona/audible_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "corona/reference_lines.h"

namespace ionbelt::corona {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

// The options under which each formula is taken as published: its own
// reference season, fair weather, sea level.
NoiseOptions as_published(NoiseFormula formula) {
  NoiseOptions options;
  options.formula = formula;
  options.season = formula == NoiseFormula::Epri ? Season::Summer : Season::Spring;
  return options;
}

double l50_at(const std::vector<CoronaBundle>& bundles, double x, const NoiseOptions& options) {
  return noise_profile(bundles, {x}, options)[0].l50;
}

TEST(AudibleNoise, WorkedCaseMatchesQuotedNumbers) {
  // 30 m from the centre on the positive side, receiver 1.5 m high. Quoted
  // with the formulas to 0.01 dB; more digits from the reference script.
  const std::vector<CoronaBundle> both = test::line_a();
  const std::vector<CoronaBundle> positive = {both[1]};
  const NoiseOptions epri = as_published(NoiseFormula::Epri);
  const NoiseOptions bpa = as_published(NoiseFormula::Bpa);
  EXPECT_NEAR(l50_at(positive, 30.0, epri), 37.925768, 0.01);  // 37.93
  EXPECT_NEAR(l50_at(both, 30.0, epri), 38.331790, 0.01);      // 38.33
  EXPECT_NEAR(l50_at(positive, 30.0, bpa), 34.377597, 0.01);   // 34.38
  EXPECT_NEAR(l50_at(both, 30.0, bpa), 34.785244, 0.01);       // 34.79
}

TEST(AudibleNoise, ProfilesMatchReference) {
  struct Case {
    std::vector<CoronaBundle> (*line)();
    double x;                  // [m]
    double epri, bpa, criepi;  // L50 [dB(A)]
  };
  // clang-format off
  const Case cases[] = {
      // From tests/reference/corona_reference.py, each formula as published
      // (EPRI summer, BPA and CRIEPI spring/fall), fair weather, sea level.
      {test::line_a, -30.0, 36.8290, 33.2953, 29.8805},
      {test::line_a,   0.0, 41.0827, 37.6409, 33.7001},
      {test::line_a,  30.0, 38.3318, 34.7852, 31.1901},
      {test::line_a,  60.0, 34.6946, 31.2802, 28.1188},
      {test::line_b, -30.0, 42.8026, 40.5358, 36.6612},
      {test::line_b,   0.0, 45.9969, 43.7200, 39.4673},
      {test::line_b,  30.0, 44.7092, 42.4091, 38.3098},
      {test::line_b,  60.0, 41.3033, 39.1232, 35.4316},
      {test::line_c, -30.0, 29.0142, 25.8177, 22.9314},
      {test::line_c,   0.0, 34.2501, 31.3014, 27.7416},
      {test::line_c,  30.0, 29.0142, 25.8177, 22.9314},
      {test::line_c,  60.0, 25.6068, 22.5973, 20.1065},
      {test::line_d, -30.0, 38.3696, 30.9841, 38.3108},
      {test::line_d,   0.0, 43.0764, 35.8368, 42.5718},
      {test::line_d,  30.0, 39.5048, 32.1113, 39.3007},
      {test::line_d,  60.0, 35.9021, 28.6558, 36.2716},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line()[0].n << " subconductors, x " << c.x);
    const std::vector<CoronaBundle> bundles = c.line();
    EXPECT_NEAR(l50_at(bundles, c.x, as_published(NoiseFormula::Epri)), c.epri, 0.01);
    EXPECT_NEAR(l50_at(bundles, c.x, as_published(NoiseFormula::Bpa)), c.bpa, 0.01);
    EXPECT_NEAR(l50_at(bundles, c.x, as_published(NoiseFormula::Criepi)), c.criepi, 0.01);
  }
}

TEST(AudibleNoise, EnergySumOfLevels) {
  struct Case {
    std::vector<double> levels;
    double sum;
  };
  // clang-format off
  const Case cases[] = {
      {{40.0}, 40.0},
      {{40.0, 40.0}, 43.0103},             // +10 log 2
      {{40.0, 32.0}, 40.6389},             // a pole 8 dB lower: +10 log(1 + 10^-0.8)
      {{40.0, 40.0, 40.0}, 44.7712},       // +10 log 3
      {{40.0, -kInf}, 40.0},               // a silent source adds nothing
      {{1000.0, 1000.0}, 1003.0103},       // no overflow
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sum);
    EXPECT_NEAR(energy_sum(c.levels), c.sum, 1e-4);
  }
  EXPECT_EQ(energy_sum({}), -kInf);
  EXPECT_EQ(energy_sum({50.0, kInf}), kInf);
  EXPECT_TRUE(std::isnan(energy_sum({40.0, std::nan(""), 50.0})));
}

TEST(AudibleNoise, NegativePoleIsEightDecibelsBelowPositive) {
  for (NoiseFormula formula : {NoiseFormula::Epri, NoiseFormula::Bpa, NoiseFormula::Criepi}) {
    SCOPED_TRACE(static_cast<int>(formula));
    std::vector<CoronaBundle> pole = test::line_c();
    const double positive = l50_at(pole, 25.0, as_published(formula));
    pole[0].polarity = -1;
    EXPECT_NEAR(l50_at(pole, 25.0, as_published(formula)), positive - 8.0, 1e-12);
  }
}

TEST(AudibleNoise, SeasonWeatherAndAltitudeCorrections) {
  struct Case {
    NoiseFormula formula;
    Season season;
    Weather weather;
    double correction;  // [dB]
  };
  // clang-format off
  const Case cases[] = {
      // From tests/reference/corona_reference.py.
      {NoiseFormula::Epri,   Season::Summer, Weather::Fair,   0.0},
      {NoiseFormula::Epri,   Season::Fall,   Weather::Fair,  -2.0},
      {NoiseFormula::Epri,   Season::Winter, Weather::Foul, -10.0},
      {NoiseFormula::Bpa,    Season::Summer, Weather::Fair,   2.0},
      {NoiseFormula::Bpa,    Season::Spring, Weather::Foul,  -6.0},
      {NoiseFormula::Bpa,    Season::Winter, Weather::Fair,  -2.0},
      {NoiseFormula::Criepi, Season::Summer, Weather::Foul,  -4.0},
      {NoiseFormula::Criepi, Season::Fall,   Weather::Fair,   0.0},
      {NoiseFormula::Criepi, Season::Winter, Weather::Foul,  -8.0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.formula) << " " << static_cast<int>(c.season) << " "
                 << static_cast<int>(c.weather));
    NoiseOptions options;
    options.formula = c.formula;
    options.season = c.season;
    options.weather = c.weather;
    EXPECT_DOUBLE_EQ(noise_correction(options), c.correction);
  }
  NoiseOptions options;  // defaults: EPRI, summer, fair, sea level
  options.altitude = 1500.0;
  EXPECT_DOUBLE_EQ(noise_correction(options), 5.0);  // Alt/300
  options.altitude_convention = AltitudeConvention::From300m;
  EXPECT_DOUBLE_EQ(noise_correction(options), 4.0);  // (Alt - 300)/300

  // Corrections applied to a profile: line B at x = 40 m, from the reference script.
  options.season = Season::Winter;
  options.weather = Weather::Foul;
  EXPECT_NEAR(l50_at(test::line_b(), 40.0, options), 37.4453, 0.01);
  NoiseOptions bpa;
  bpa.formula = NoiseFormula::Bpa;
  bpa.altitude = 1500.0;
  EXPECT_NEAR(l50_at(test::line_b(), 40.0, bpa), 48.1509, 0.01);  // summer, Alt/300
}

TEST(AudibleNoise, L5IsL50PlusTheChosenOffset) {
  NoiseOptions options;
  const NoiseLevel level = noise_profile(test::line_a(), {12.0}, options)[0];
  EXPECT_DOUBLE_EQ(level.l5 - level.l50, 4.0);
  options.l5_above_l50 = 3.0;
  EXPECT_DOUBLE_EQ(noise_profile(test::line_a(), {12.0}, options)[0].l5, level.l50 + 3.0);
}

TEST(AudibleNoise, EarthWiresContributeNothing) {
  std::vector<CoronaBundle> with_wires = test::line_a();
  with_wires.push_back({-4.0, 25.0, 1, 1.0, 30.0, 0});
  with_wires.push_back({4.0, 25.0, 1, 1.0, 30.0, 0});
  const std::vector<double> x = {-40.0, 0.0, 17.0};
  for (NoiseFormula formula : {NoiseFormula::Epri, NoiseFormula::Bpa, NoiseFormula::Criepi}) {
    SCOPED_TRACE(static_cast<int>(formula));
    const std::vector<NoiseLevel> bare = noise_profile(test::line_a(), x, as_published(formula));
    const std::vector<NoiseLevel> wired = noise_profile(with_wires, x, as_published(formula));
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(wired[i].l50, bare[i].l50);
    }
  }
}

TEST(AudibleNoise, CriepiPoleSpacingIsTheNearestOppositePole) {
  // Two bipoles side by side, + - at x = -20, -5 and - + at x = 5, 20, and an
  // earth wire above: each pole's nearest opposite pole is 15 m away, not 10.
  const std::vector<CoronaBundle> corridor = {{-20.0, 15.0, 4, 3.06, 22.0, +1},
                                              {-5.0, 15.0, 4, 3.06, 22.0, -1},
                                              {5.0, 15.0, 4, 3.06, 22.0, -1},
                                              {20.0, 15.0, 4, 3.06, 22.0, +1},
                                              {0.0, 30.0, 1, 1.0, 0.0, 0}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(pole_spacing(corridor, i), 15.0);
  }
  EXPECT_EQ(pole_spacing(corridor, 4), kInf);
  // Poles one above the other: the direct distance, not the horizontal one.
  const std::vector<CoronaBundle> vertical = {{0.0, 15.0, 4, 3.06, 22.0, +1},
                                              {0.0, 25.0, 4, 3.06, 22.0, -1}};
  EXPECT_DOUBLE_EQ(pole_spacing(vertical, 0), 10.0);
  EXPECT_EQ(pole_spacing(test::line_c(), 0), kInf);

  // A monopole's S is infinite; a given S replaces the derived one.
  NoiseOptions options = as_published(NoiseFormula::Criepi);
  const CoronaBundle c = test::line_c()[0];
  EXPECT_DOUBLE_EQ(l50_at(test::line_c(), 0.0, options),
                   criepi_noise(c.g_max, c.diameter, c.n, kInf, c.height - 1.5));
  options.criepi_pole_spacing = 10.0;
  EXPECT_DOUBLE_EQ(l50_at(test::line_c(), 0.0, options),
                   criepi_noise(c.g_max, c.diameter, c.n, 10.0, c.height - 1.5));
}

TEST(AudibleNoise, NoSourceOrBadInputGivesNoFiniteLevel) {
  std::vector<CoronaBundle> bundles = test::line_a();
  for (CoronaBundle& b : bundles) {
    b.polarity = 0;
  }
  EXPECT_EQ(noise_profile(bundles, {0.0}, NoiseOptions{})[0].l50, -kInf);
  EXPECT_TRUE(noise_profile({}, {}, NoiseOptions{}).empty());
  bundles = test::line_a();
  bundles[1].g_max = std::nan("");
  EXPECT_TRUE(std::isnan(noise_profile(bundles, {0.0}, NoiseOptions{})[0].l50));
  EXPECT_TRUE(std::isnan(epri_noise(-20.0, 3.0, 4, 30.0)));
  EXPECT_EQ(bpa_noise(0.0, 3.0, 4, 30.0), -kInf);
  EXPECT_EQ(criepi_noise(0.0, 3.0, 4, 15.0, 30.0), -kInf);
}

}  // namespace
}  // namespace ionbelt::corona
