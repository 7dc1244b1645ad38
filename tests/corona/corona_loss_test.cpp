// Corona loss from conductor voltages and currents.
#include "corona/corona_loss.h"

#include <gtest/gtest.h>

namespace ionbelt::corona {
namespace {

TEST(CoronaLoss, ExactCoaxialAnchor) {
  // 1 cm wire in a 1 m cylinder, mobility 1.5e-4 m2/(V s), onset 40.548 kV/cm:
  // the exact unipolar currents quoted with the formulas, and P = V I
  // (34.7525 and 4.1382 W/m, from tests/reference/corona_reference.py).
  EXPECT_NEAR(corona_loss({{250e3, 1.3901e-4}}).total, 34.7525, 1e-4 * 34.7525);
  EXPECT_NEAR(corona_loss({{200e3, 2.0691e-5}}).total, 4.1382, 1e-4 * 4.1382);
}

TEST(CoronaLoss, EachPoleLosesPowerAndTheTotalIsTheirSum) {
  // A bipole: negative ions leaving the -500 kV pole are a negative current,
  // so both poles lose power; an earth wire at 0 V loses none.
  const CoronaLoss loss = corona_loss({{500e3, 2e-5}, {-500e3, -3e-5}, {0.0, 1e-6}});
  ASSERT_EQ(loss.per_conductor.size(), 3u);
  EXPECT_DOUBLE_EQ(loss.per_conductor[0], 10.0);
  EXPECT_DOUBLE_EQ(loss.per_conductor[1], 15.0);
  EXPECT_DOUBLE_EQ(loss.per_conductor[2], 0.0);
  EXPECT_DOUBLE_EQ(loss.total, 25.0);
  EXPECT_EQ(corona_loss({}).total, 0.0);
}

}  // namespace
}  // namespace ionbelt::corona
