// English <-> metric conversion with the single-precision factors.
#include "driver/units.h"

#include <gtest/gtest.h>

namespace ionbelt {
namespace {

real times(real x, real f) { return static_cast<real>(static_cast<double>(x) * f); }

TEST(Units, EnglishRoundTripUsesBothFactors) {
  AREA area{};
  area.IUNIT = 1;
  area.NB = 1;
  area.NX = 2;
  area.STEP = 0.5f;
  area.XB(1) = -20.0f;
  area.YB(1) = 50.0f;
  area.DIAM(1) = 1.602f;
  area.SPAC(1) = 18.0f;
  area.XG(1) = -30.0f;
  area.XG(2) = 0.7f;

  english_to_metric(area);
  EXPECT_EQ(area.STEP, times(0.5f, 0.30487806f));
  EXPECT_EQ(area.YB(1), times(50.0f, 0.30487806f));
  EXPECT_EQ(area.DIAM(1), times(1.602f, 25.4f));
  EXPECT_EQ(area.SPAC(1), times(18.0f, 2.54f));
  EXPECT_EQ(area.XG(2), times(0.7f, 0.30487806f));

  metric_to_english(area);
  // A length read as x comes back as x * 0.30487806 * 3.28, each product rounded.
  EXPECT_EQ(area.STEP, times(times(0.5f, 0.30487806f), 3.28f));
  EXPECT_EQ(area.XB(1), times(times(-20.0f, 0.30487806f), 3.28f));
  EXPECT_EQ(area.YB(1), times(times(50.0f, 0.30487806f), 3.28f));
  EXPECT_EQ(area.XG(1), times(times(-30.0f, 0.30487806f), 3.28f));
  EXPECT_EQ(area.XG(2), times(times(0.7f, 0.30487806f), 3.28f));
  EXPECT_EQ(area.DIAM(1), times(times(1.602f, 25.4f), 0.039370079f));
  EXPECT_EQ(area.SPAC(1), times(times(18.0f, 2.54f), 0.39370078f));
}

TEST(Units, RoundTripCanChangeTheLastBit) {
  // 50 ft comes back as 50.0000038 ft: x * 0.30487806 * 3.28 in single precision.
  const real back = times(times(50.0f, 0.30487806f), 3.28f);
  EXPECT_EQ(back, 50.0000038f);

}

}  // namespace
}  // namespace ionbelt
