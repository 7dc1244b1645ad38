// Design check verdicts: the bipole example with the program's iteration
// (largest enhanced ground field 19.97 kV/m at -10 m and 10 m, largest
// current density 33.30 nA/m2 at 8 m, see its report), and cases whose points
// have no result: flux lines at the step limit, a case just above onset where
// the program's iteration converges at no point, and bundle data that give
// values that are not numbers. Such points are never a pass.
#include "studies/design_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace ionbelt {
namespace {

// The settings that give the program's numbers: its space-charge iteration.
RunSettings program_iteration() {
  RunSettings settings;
  use_program_iteration(settings);
  return settings;
}

CaseRun bipole() {
  return run_case_file(std::string(IONBELT_SOURCE_DIR) + "/examples/bipole.dat",
                       program_iteration());
}

// The bipole example with its first lines replaced.
CaseRun bipole_with(const std::string& onset, const std::string& row, const std::string& step,
                    const std::string& pos = "POS -6 15 4 30.5 45.7 500",
                    const RunSettings& settings = {}) {
  std::istringstream in("T\nT\nM\n" + onset + "\n" + row + "\n" + step + "\n" + pos +
                        "\nNEG 6 15 4 30.5 45.7 -500\n");
  return run_case_stream(in, "case.dat", settings);
}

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
    EXPECT_EQ(e.without_result(), 0);  // 0.1 m is fine enough: nothing too coarse
    EXPECT_TRUE(e.any_corona);
  }
}

// The run computed again with its voltages scaled to 3e38 kV (a case that
// gives them is refused: air cannot hold them), whose line charges times CK
// are beyond single precision.
CaseRun at_3e38_kv(CaseRun run) {
  CaseEdit edit = run.base;
  edit.kv_factor = 6e35;
  compute_edited(run, edit);
  return run;
}

TEST(DesignCheck, PointsWithoutResultAreNeverAPass) {
  // Limits far above anything computed: only points without a result can
  // keep a case from holding.
  const Limits generous{1000.0, 1000.0};
  struct Case {
    const char* what;
    CaseRun run;
    int step_limited, unconverged, not_finite, too_coarse;
  };
  RunSettings program_limit;
  program_limit.max_steps = kMaxSteps;
  const Case cases[] = {
      // 5000 increments of 1 mm end 5 m above the ground; x = 0 has a vanishing
      // field, which is a result.
      {"step limit",
       bipole_with("15 1.5 15 1.8", "-10 10 10", "0.001", "POS -6 15 4 30.5 45.7 500",
                   program_limit),
       2, 0, 0, 0},
      // Just above onset (20.68 kV/cm at 500 kV): the program's iteration
      // converges at no point.
      {"unconverged",
       bipole_with("20.6 1.5 20.6 1.8", "-30 30 1", "0.1", "POS -6 15 4 30.5 45.7 500",
                   program_iteration()),
       0, 60, 0, 0},
      // An increment of 100 m on poles 15 m up: the nominal field of every
      // point but the midpoint (a vanishing field, a result) is off.
      {"too coarse", bipole_with("15 1.5 15 1.8", "-30 30 1", "100"), 0, 0, 0, 60},
      {"3e38 kV", at_3e38_kv(bipole_with("15 1.5 15 1.8", "-10 10 5", "0.1")), 0, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.run.outcome, CaseOutcome::Ran);
    const Extremes e = check_limits(c.run, generous);
    EXPECT_EQ(e.step_limited, c.step_limited);
    EXPECT_EQ(e.unconverged, c.unconverged);
    EXPECT_EQ(e.not_finite, c.not_finite);
    EXPECT_EQ(e.too_coarse, c.too_coarse);
    EXPECT_TRUE(e.bundles_in_corona);
    EXPECT_FALSE(e.holds());
    EXPECT_NE(e.field_verdict, Verdict::Holds);
    EXPECT_NE(e.current_verdict, Verdict::Holds);
  }
}

TEST(DesignCheck, AnExceededLimitNeedsNoOtherPoint) {
  // One point with a result above the limit decides, whatever the others.
  const CaseRun run = bipole_with("20.6 1.5 20.6 1.8", "-30 30 1", "0.1",
                                  "POS -6 15 4 30.5 45.7 500", program_iteration());
  const Extremes e = check_limits(run, Limits{0.001, std::nullopt});
  EXPECT_TRUE(e.any_result);  // the midpoint's vanishing field is a result: 0 kV/m
  EXPECT_EQ(e.field_verdict, Verdict::Unknown);
  const CaseRun below = bipole_with("40 1.5 40 1.8", "-30 30 1", "0.1");  // no corona anywhere
  const Extremes nc = check_limits(below, Limits{5.0, 1.0});
  EXPECT_FALSE(nc.any_corona);
  EXPECT_EQ(nc.field_verdict, Verdict::Exceeded);  // the nominal field reaches 8 kV/m
  EXPECT_EQ(nc.current_verdict, Verdict::Holds);
}

TEST(DesignCheck, PointStatesByName) {
  PointResult p{};
  const auto state = [&](PointStatus status) {
    p.status = status;
    return std::string(status_name(judged_status(p)));
  };
  EXPECT_EQ(state(PointStatus::Ok), "ok");
  EXPECT_EQ(state(PointStatus::NoCorona), "no corona");
  EXPECT_EQ(state(PointStatus::ZeroField), "zero field");
  EXPECT_EQ(state(PointStatus::StepLimit), "step limit");
  EXPECT_EQ(state(PointStatus::NotConverged), "unconverged");
  EXPECT_EQ(state(PointStatus::TooCoarse), "too coarse");
  p.CURB = std::nanf("");
  EXPECT_EQ(state(PointStatus::Ok), "not finite");
  p.CURB = 0.0f;
  p.IONG = INT32_MIN;  // a density beyond the integer range
  EXPECT_EQ(state(PointStatus::NoCorona), "not finite");
}

}  // namespace
}  // namespace ionbelt
