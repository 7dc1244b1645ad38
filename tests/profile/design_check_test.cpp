// Design check verdicts and the clearance search on the bipole example, whose
// largest enhanced ground field is 19.97 kV/m at -10 m and 10 m and largest
// current density 33.30 nA/m2 at 8 m (see its report).
#include "profile/design_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ionbelt {
namespace {

CaseRun bipole() {
  return run_case_file(std::string(IONBELT_SOURCE_DIR) + "/examples/bipole.dat");
}

TEST(DesignCheck, ExtremesAndVerdicts) {
  const CaseRun run = bipole();
  ASSERT_EQ(run.outcome, CaseOutcome::Ran);
  struct Case {
    Limits limits;
    bool field_holds, current_holds;
  };
  const Case cases[] = {
      {{std::nullopt, std::nullopt}, true, true},
      {{25.0, 40.0}, true, true},
      {{15.0, 40.0}, false, true},
      {{25.0, 30.0}, true, false},
      {{10.0, 10.0}, false, false},
  };
  for (const Case& c : cases) {
    const Extremes e = check_limits(run, c.limits);
    EXPECT_NEAR(e.field, 19.97, 0.005);
    EXPECT_EQ(std::fabs(e.field_x), 10.0);
    EXPECT_NEAR(e.current, 33.30, 0.005);
    EXPECT_EQ(e.current_x, 8.0);
    EXPECT_EQ(e.field_holds, c.field_holds);
    EXPECT_EQ(e.current_holds, c.current_holds);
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

}  // namespace
}  // namespace ionbelt
