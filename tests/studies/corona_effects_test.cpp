// The corona effects of a computed case: the worked bipole of the noise and
// interference formulas run through the companion's own line charges (whose
// constant CK = 1.8e10 m/F is 0.14 % above 1/(2 pi eps0), so its gradients
// are 0.14 % below the closed form's and its levels about 0.07 dB lower);
// the verdicts on the noise and interference limits over the row and at the
// row edge; the clearance that a noise limit alone asks for; a fractional
// number of subconductors gives no levels and an unknown verdict.
#include "studies/corona_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "studies/case_run.h"
#include "studies/clearance.h"
#include "studies/design_check.h"

namespace ionbelt {
namespace {

CaseRun run_text(const std::string& text, const RunSettings& settings = {}) {
  std::istringstream in(text);
  return run_case_stream(in, "case.dat", settings);
}

// +-500 kV, 4 x 30.6 mm at 0.457 m, poles 15 m apart and 15 m high; the
// receiver 30 m from the centre on the positive side (x = -30 m).
const char* const kWorked =
    "WORKED\nT2\nM\n15 1.5 15 1.8\n-30 -30 1\n0.1\n"
    "POS -7.5 15 4 30.6 45.7 500\nNEG 7.5 15 4 30.6 45.7 -500\n";

TEST(CoronaEffects, TheWorkedBipoleWithTheProgramsConstants) {
  constexpr double kCkRatio = 1.8e10 * 2.0 * M_PI * 8.854187817e-12;  // 1.00138
  struct Case {
    corona::NoiseFormula noise;
    corona::Season season;
    corona::InterferenceFormula interference;
    double frequency;
    double noise_level, interference_level;  // of the worked example [dB(A)], [dB]
  };
  // Worked numbers: EPRI 38.33 (summer), BPA 34.79 (its spring/fall), both
  // poles; CIGRE 44.74 at 0.5 MHz, BPA 36.62 at 1 MHz, 20 m outside the pole.
  const Case cases[] = {
      {corona::NoiseFormula::Epri, corona::Season::Summer, corona::InterferenceFormula::Cigre, 0.5,
       38.33, 44.74},
      {corona::NoiseFormula::Bpa, corona::Season::Spring, corona::InterferenceFormula::Bpa, 1.0,
       34.79, 36.62},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    settings.corona.noise.formula = c.noise;
    settings.corona.noise.season = c.season;
    settings.corona.interference.formula = c.interference;
    settings.corona.interference.frequency = c.frequency;
    const CaseRun run = run_text(kWorked, settings);
    ASSERT_EQ(run.outcome, CaseOutcome::Ran);
    const CoronaEffects& e = run.effects;
    EXPECT_NEAR(e.gradients[0].mean * kCkRatio, 19.724, 0.002);
    EXPECT_NEAR(e.gradients[1].mean * kCkRatio, -19.724, 0.002);
    EXPECT_NEAR(e.gradients[0].max * kCkRatio, 22.526, 0.002);
    // The levels move by the formulas' slopes on the gradient: 124 (EPRI),
    // 86 (BPA) dB per decade, 1.6 dB per kV/cm (CIGRE).
    EXPECT_NEAR(e.noise_l50[0], c.noise_level, 0.09);
    EXPECT_NEAR(e.noise_l5[0] - e.noise_l50[0], corona::kL5AboveL50, 1e-12);
    EXPECT_NEAR(e.reporting.x, -27.5, 1e-12);
    EXPECT_NEAR(e.reporting.level, c.interference_level, 0.09);
  }
}

TEST(CoronaEffects, LimitsOnNoiseAndInterferenceOverTheRowAndAtItsEdge) {
  RunSettings settings;
  settings.row_edge = 20.0;
  const CaseRun run = run_text(
      "BIPOLE\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\n"
      "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n",
      settings);
  const Extremes free = check_limits(run, Limits{});
  const Extremes edge = check_edge(run, Limits{});
  ASSERT_TRUE(std::isfinite(free.noise));
  ASSERT_TRUE(std::isfinite(free.ri));
  // The largest noise of the row is where the levels say; the edge's is less.
  double largest = -1e300;
  for (const double l : run.effects.noise_l50) largest = std::max(largest, l);
  EXPECT_EQ(free.noise, largest);
  EXPECT_LT(edge.noise, free.noise);
  struct Case {
    Limits limits;
    Verdict noise, ri, edge_noise;
  };
  const Case cases[] = {
      {{std::nullopt, std::nullopt, free.noise + 0.01, free.ri + 0.01},
       Verdict::Holds,
       Verdict::Holds,
       Verdict::Holds},
      {{std::nullopt, std::nullopt, free.noise - 0.01, free.ri - 0.01},
       Verdict::Exceeded,
       Verdict::Exceeded,
       Verdict::Holds},
      {{std::nullopt, std::nullopt, edge.noise - 0.01, std::nullopt},
       Verdict::Exceeded,
       Verdict::NoLimit,
       Verdict::Exceeded},
  };
  for (const Case& c : cases) {
    const Extremes row = check_limits(run, c.limits);
    EXPECT_EQ(row.noise_verdict, c.noise);
    EXPECT_EQ(row.ri_verdict, c.ri);
    EXPECT_EQ(check_edge(run, c.limits).noise_verdict, c.edge_noise);
    EXPECT_EQ(row.holds(), c.noise != Verdict::Exceeded && c.ri != Verdict::Exceeded);
  }
}

TEST(CoronaEffects, ANoiseLimitAloneAsksForAClearance) {
  const CaseRun run = run_text(
      "BIPOLE\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\n"
      "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n");
  const double noise = check_limits(run, Limits{}).noise;
  const Limits limits{std::nullopt, std::nullopt, noise - 1.0, std::nullopt};
  const Clearance c = find_clearance(run, limits);
  ASSERT_EQ(c.outcome, Clearance::Outcome::Found);
  EXPECT_GT(c.raise_m, 0.0);
  EXPECT_TRUE(check_limits(c.raised, limits).holds());
  CaseRun less = run;
  compute_raised(less, c.raise_m - 0.01);
  EXPECT_FALSE(check_limits(less, limits).holds());
}

TEST(CoronaEffects, AFractionalSubconductorCountGivesNoLevels) {
  const CaseRun run = run_text(
      "T\nT2\nM\n15 1.5 15 1.8\n-30 30 10\n0.1\n"
      "POS -6 15 2.5 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n");
  ASSERT_EQ(run.outcome, CaseOutcome::Ran);
  EXPECT_NE(run.effects.unavailable, "");
  EXPECT_TRUE(std::isnan(run.effects.noise_l50[0]));
  const Extremes e = check_limits(run, Limits{std::nullopt, std::nullopt, 45.0, 58.0});
  EXPECT_EQ(e.noise_verdict, Verdict::Unknown);
  EXPECT_EQ(e.ri_verdict, Verdict::Unknown);
  EXPECT_FALSE(e.holds());
}

}  // namespace
}  // namespace ionbelt
