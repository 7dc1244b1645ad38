// Design check verdicts and the clearance search on the bipole example, whose
// largest enhanced ground field is 19.97 kV/m at -10 m and 10 m and largest
// current density 33.30 nA/m2 at 8 m (see its report).
#include "profile/design_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace ionbelt {
namespace {

CaseRun bipole() { return run_case_file(std::string(IONBELT_SOURCE_DIR) + "/examples/bipole.dat"); }

TEST(DesignCheck, ExtremesAndVerdicts) {
  const CaseRun run = bipole();
  ASSERT_EQ(run.outcome, CaseOutcome::Ran);
  struct Case {
    Limits limits;
    Verdict field, current;
  };
  const Case cases[] = {
      {{std::nullopt, std::nullopt}, Verdict::NoLimit, Verdict::NoLimit},
      {{25.0, 40.0}, Verdict::Holds, Verdict::Holds},
      {{15.0, 40.0}, Verdict::Exceeded, Verdict::Holds},
      {{25.0, 30.0}, Verdict::Holds, Verdict::Exceeded},
      {{10.0, std::nullopt}, Verdict::Exceeded, Verdict::NoLimit},
  };
  for (const Case& c : cases) {
    const Extremes e = check_limits(run, c.limits);
    EXPECT_NEAR(e.field, 19.97, 0.005);
    EXPECT_EQ(std::fabs(e.field_x), 10.0);
    EXPECT_NEAR(e.current, 33.30, 0.005);
    EXPECT_EQ(e.current_x, 8.0);
    EXPECT_EQ(e.field_verdict, c.field);
    EXPECT_EQ(e.current_verdict, c.current);
    EXPECT_EQ(e.holds(), c.field != Verdict::Exceeded && c.current != Verdict::Exceeded);
    EXPECT_EQ(e.without_result, 0);
  }
}

TEST(DesignCheck, ClearanceMeetsTheLimitsAndFiveCentimetresLessDoNot) {
  const CaseRun run = bipole();
  const Limits limits{15.0, 20.0};
  const std::optional<double> raise = find_clearance(run, limits);
  ASSERT_TRUE(raise.has_value());
  EXPECT_GT(*raise, 0.0);
  EXPECT_NEAR(*raise * 100.0, std::round(*raise * 100.0), 1e-6);  // whole centimetres

  CaseRun trial = run;
  compute_raised(trial, *raise);
  EXPECT_TRUE(check_limits(trial, limits).holds());
  compute_raised(trial, *raise - 0.05);
  EXPECT_FALSE(check_limits(trial, limits).holds());
}

TEST(DesignCheck, ClearanceWhenNoneIsNeededOrNoneSuffices) {
  const CaseRun run = bipole();
  EXPECT_EQ(find_clearance(run, Limits{25.0, 40.0}), 0.0);
  EXPECT_FALSE(find_clearance(run, Limits{0.001, std::nullopt}).has_value());
}

TEST(DesignCheck, PointsWithoutResultLeaveTheLimitsUnconfirmed) {
  // 5000 increments of 1 mm end 5 m above the ground, far below the bundles.
  std::istringstream in(
      "T\nT\nM\n15 1.5 15 1.8\n-10 10 10\n0.001\n"
      "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n");
  const CaseRun run = run_case_stream(in, "short-steps.dat");
  ASSERT_EQ(run.outcome, CaseOutcome::Ran);
  const Limits limits{25.0, 30.0};
  const Extremes e = check_limits(run, limits);
  EXPECT_EQ(e.without_result, 2);  // x = 0, midway, has a vanishing field: a result
  EXPECT_EQ(e.field_verdict, Verdict::Unknown);
  EXPECT_EQ(e.current_verdict, Verdict::Unknown);
  EXPECT_FALSE(e.holds());
  EXPECT_FALSE(find_clearance(run, limits).has_value());  // raising cannot help
}

}  // namespace
}  // namespace ionbelt
