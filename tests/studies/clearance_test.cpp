// The clearance search on the bipole example: the raise found meets the limits
// and one centimetre less does not, also with a fine increment whose flux
// lines at large raises need far more than the program's 5000 steps; no raise
// needed; none up to 100 m; a search that meets a raise it cannot judge; and
// with an accuracy request, a raise judged on the extrapolated profile.
#include "studies/clearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "studies/accuracy.h"

namespace ionbelt {
namespace {

CaseRun bipole(const std::string& step, const RunSettings& settings = {}) {
  std::istringstream in("T\nT\nM\n15 1.5 15 1.8\n-30 30 1\n" + step +
                        "\nPOS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n");
  return run_case_stream(in, "bipole.dat", settings);
}

TEST(Clearance, MeetsTheLimitsAndOneCentimetreLessDoesNot) {
  const Limits limits{15.0, 20.0};
  for (const char* step : {"0.1", "0.01"}) {
    SCOPED_TRACE(step);
    const CaseRun run = bipole(step);
    const Clearance c = find_clearance(run, limits);
    ASSERT_EQ(c.outcome, Clearance::Outcome::Found);
    EXPECT_GT(c.raise_m, 3.0);
    EXPECT_LT(c.raise_m, 4.0);
    EXPECT_TRUE(check_limits(c.raised, limits).holds());
    EXPECT_EQ(c.raised.raise_m, c.raise_m);
    CaseRun less = run;
    compute_raised(less, c.raise_m - 0.01);
    EXPECT_FALSE(check_limits(less, limits).holds());
  }
}

TEST(Clearance, NoneNeededOrNoneUpTo100Metres) {
  const CaseRun run = bipole("0.1");
  const Clearance none_needed = find_clearance(run, Limits{25.0, 40.0});
  EXPECT_EQ(none_needed.outcome, Clearance::Outcome::Found);
  EXPECT_EQ(none_needed.raise_m, 0.0);
  const Clearance none = find_clearance(run, Limits{0.001, std::nullopt});
  EXPECT_EQ(none.outcome, Clearance::Outcome::NoneUpTo100);
}

TEST(Clearance, ARaiseThatCannotBeJudgedStopsTheSearch) {
  // With the program's 5000 steps of 1 cm, flux lines reach the bundles as
  // they stand (15 m up) but the outer ones no longer at a raise of 32 m,
  // where no point with a result exceeds 1 kV/m: the bracket meets points
  // without a result before any raise holds.
  RunSettings program_limit;
  program_limit.max_steps = kMaxSteps;
  const CaseRun run = bipole("0.01", program_limit);
  const Clearance c = find_clearance(run, Limits{1.0, std::nullopt});
  ASSERT_EQ(c.outcome, Clearance::Outcome::Unconfirmed);
  EXPECT_EQ(c.raise_m, 32.0);
  EXPECT_GT(c.trial.step_limited, 0);
  EXPECT_EQ(c.trial.field_verdict, Verdict::Unknown);
}

// With an accuracy request the raise found is the smallest whose
// accuracy-controlled profile meets the limits: run_accuracy of the case
// raised by it holds, by one centimetre less it does not, and the profile
// kept is that extrapolated one with its estimate.
TEST(Clearance, WithAccuracyTheExtrapolatedProfileMeetsTheLimits) {
  const Limits limits{15.0, 20.0};
  const double pct = 0.5;
  const CaseRun run = bipole("0.1");
  const Clearance c = find_clearance(run, limits, pct);
  ASSERT_EQ(c.outcome, Clearance::Outcome::Found);
  ASSERT_TRUE(c.accuracy.has_value());
  EXPECT_TRUE(c.accuracy->reached);
  EXPECT_FALSE(c.raised.error_pct.empty());
  const auto accurate_at = [&](double raise_m) {
    CaseRun raised = run;
    raised.edit = run.base;
    raised.edit.raise = raise_m;  // a metric case
    return run_accuracy(raised, pct);
  };
  const Accuracy at = accurate_at(c.raise_m);
  EXPECT_TRUE(check_limits(at.run, limits).holds());
  EXPECT_EQ(check_limits(c.raised, limits).field, check_limits(at.run, limits).field);
  EXPECT_EQ(c.accuracy->largest_pct, at.largest_pct);
  const long centimetres = std::lround(c.raise_m * 100.0);
  EXPECT_FALSE(check_limits(accurate_at((centimetres - 1) * 0.01).run, limits).holds());
}

}  // namespace
}  // namespace ionbelt
