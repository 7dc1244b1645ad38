// Ground positions: double-precision running sum, at most 100, both directions.
#include "input/ground_points.h"

#include <gtest/gtest.h>

namespace ionbelt {
namespace {

TEST(GroundPoints, CountsAndLastPosition) {
  struct Case {
    real start, end, inc;
    int nx;
    real last;
  };
  // clang-format off
  const Case cases[] = {
      {0, 10, 1, 11, 10.0f},
      {10, 0, -1, 11, 0.0f},
      {0, 0.5f, 0.1f, 5, 0.4f},   // 0.1f summed unrounded passes 0.5f after 5 steps
      {0, 10, 0.1f, 100, 9.9000006f},  // capped at 100 without a message; 99 x 0.1f rounds up
      {5, 5, 0, 1, 5.0f},          // increment not looked at
      {5, 5, -3, 1, 5.0f},
      {-30, 30, 1, 61, 30.0f},
      {0, 1, 2, 1, 0.0f},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << c.inc);
    AREA area{};
    ASSERT_EQ(ground_points(c.start, c.end, c.inc, area), GroundRow::Ok);
    EXPECT_EQ(area.NX, c.nx);
    EXPECT_EQ(area.XG(c.nx), c.last);
    EXPECT_EQ(area.XG(1), c.start);
  }
}

TEST(GroundPoints, PositionsAreRoundedFromTheUnroundedSum) {
  AREA area{};
  ASSERT_EQ(ground_points(0, 0.5f, 0.1f, area), GroundRow::Ok);
  for (int k = 1; k <= area.NX; ++k) {
    EXPECT_EQ(area.XG(k), static_cast<real>((k - 1) * static_cast<double>(0.1f)));
  }
}

TEST(GroundPoints, IncrementSignMustMatchDirection) {
  AREA area{};
  EXPECT_EQ(ground_points(0, 10, 0, area), GroundRow::IncMustBePositive);
  EXPECT_EQ(ground_points(0, 10, -1, area), GroundRow::IncMustBePositive);
  EXPECT_EQ(ground_points(10, 0, 1, area), GroundRow::IncMustBeNegative);
  EXPECT_EQ(ground_points(10, 0, 0, area), GroundRow::IncMustBeNegative);
}

}  // namespace
}  // namespace ionbelt
