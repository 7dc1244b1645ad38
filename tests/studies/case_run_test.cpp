// A companion's run of a case: what it keeps of a long ground row.
#include "studies/case_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/case_reader.h"

namespace ionbelt {
namespace {

TEST(CaseRun, KeepsNoWeakFieldLinesOfStepLimitedPoints) {
  // Far from the bipole the field is weak: each point's flux line runs to the
  // step limit and the field evaluation writes a console line at every step
  // (about 0.3 MB a point). The program prints them; a companion discards
  // them, and kept them all in memory (3.4 GB for 10001 such points).
  const std::string text =
      "BIPOLE\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\n"
      "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n";
  RunSettings settings;
  settings.ground = GroundSpec{4000.0f, 5000.0f, 100.0f};
  std::istringstream in(text);
  const CaseRun run = run_case_stream(in, "far.dat", settings);
  ASSERT_EQ(run.outcome, CaseOutcome::Ran);
  int limited = 0;
  for (const PointResult& p : run.result.points) {
    limited += p.status == PointStatus::StepLimit ? 1 : 0;
  }
  EXPECT_GT(limited, 0);
  EXPECT_EQ(run.result.console.size(), 0u);

  // The program's computation of the same row keeps them, as it prints them.
  std::istringstream again(text);
  ComputeOptions options;
  options.ground.assign({4000.0f, 5000.0f});
  EXPECT_GT(compute_case(read_case(again).area, options).console.size(), 100000u);
}

}  // namespace
}  // namespace ionbelt
