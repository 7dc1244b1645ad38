// The valid range of the noise and interference formulas: which bundle
// gradients they take, how far the interference holds, and the levels below
// 0 dB that only a formula outside its data gives.
#include "corona/formula_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ionbelt::corona {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FormulaRange, AGradientIsInRangeWhenFinitePositiveAndFromAnAccurateBundleRule) {
  struct Case {
    double g;
    int n;
    double s, r;
    bool in_range;
  };
  const Case cases[] = {
      {22.5, 4, 45.7, 1.525, true},   // the example bundle, s/r 30
      {22.5, 4, 15.25, 1.525, true},  // s/r 10: the rule's stated bound
      {22.5, 4, 15.0, 1.525, false},  // s/r 9.8
      {119.0, 4, 3.06, 1.525, false},  // subconductors all but touching
      {30.0, 1, 0.0, 1.5, true},      // one conductor: no bundle rule
      {0.0, 1, 0.0, 1.5, false},
      {kNaN, 1, 0.0, 1.5, false},
      {kInf, 1, 0.0, 1.5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gradient_in_range(c.g, c.n, c.s, c.r), c.in_range) << c.g << ' ' << c.s;
  }
}

TEST(FormulaRange, EachLevelIsJudgedByGradientDistanceAndSign) {
  // A positive pole at x = -6 m, a negative one at +6 m, 15 m high; an earth
  // wire at 0 kV whose gradient counts for nothing.
  const std::vector<CoronaBundle> bipole = {{-6.0, 15.0, 4, 3.05, 22.5, 1},
                                            {6.0, 15.0, 4, 3.05, 22.5, -1},
                                            {0.0, 25.0, 1, 1.0, 0.0, 0}};
  const std::vector<bool> ok = {true, true, false};
  const std::vector<bool> negative_bad = {true, false, false};
  const InterferenceOptions ri;  // antenna 2 m high
  // The antenna 100 m from the positive pole: x = -6 + sqrt(100^2 - 13^2).
  const double at_100 = -6.0 + std::sqrt(100.0 * 100.0 - 13.0 * 13.0);
  struct Case {
    const char* what;
    OutOfRange noise, interference;
  };
  const Case cases[] = {
      {"within", noise_range(bipole, ok, 40.0), interference_range(bipole, ok, 20.0, 45.0, ri)},
      {"no level, or no source", noise_range(bipole, ok, kNaN),
       interference_range(bipole, ok, 20.0, -kInf, ri)},
      {"below 0 dB", noise_range(bipole, ok, -0.5),
       interference_range(bipole, ok, 20.0, -0.5, ri)},
      {"a gradient out of range", noise_range(bipole, negative_bad, 40.0),
       interference_range(bipole, {false, true, true}, 20.0, 45.0, ri)},
      {"100 m and beyond", noise_range(bipole, ok, kInf),
       interference_range(bipole, ok, at_100 + 0.01, 45.0, ri)},
  };
  const OutOfRange expected[][2] = {
      {OutOfRange::None, OutOfRange::None},
      {OutOfRange::None, OutOfRange::None},
      {OutOfRange::Negative, OutOfRange::Negative},
      {OutOfRange::Gradient, OutOfRange::Gradient},
      {OutOfRange::Distance, OutOfRange::Distance},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(cases[i].noise, expected[i][0]);
    EXPECT_EQ(cases[i].interference, expected[i][1]);
  }
  // Only positive bundles count for the interference: the negative pole's
  // gradient does not take it out of range, and 100 m is still within.
  EXPECT_EQ(interference_range(bipole, negative_bad, 20.0, 45.0, ri), OutOfRange::None);
  EXPECT_EQ(interference_range(bipole, ok, at_100 - 0.01, 45.0, ri), OutOfRange::None);
  EXPECT_STREQ(out_of_range_name(OutOfRange::Gradient), "gradient");
  EXPECT_STREQ(out_of_range_name(OutOfRange::None), "");
}

}  // namespace
}  // namespace ionbelt::corona
