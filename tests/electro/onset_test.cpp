// Corona onset voltages from the line charges.
#include "electro/onset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "driver/compute.h"
#include "model/constants.h"

namespace ionbelt {
namespace {

struct Fixture {
  AREA area{};
  B b{};
  OnsetVoltages VON{};
  Fixture() {
    store_constants(b);
    area.NB = 1;
    area.DIAM(1) = 30.5f;
    area.NCOND(1) = 4;
    area.EONP = 15000;
    area.EONN = 12000;
  }
};

TEST(OnsetVoltage, FollowsTheGradientOfThePolarity) {
  Fixture f;
  f.area.KV(1) = 500;
  f.b.Q(1) = 7.0196e-6f;
  onset_voltages(f.area, f.b, f.VON);
  // G = 10 * 7.0196e-6 / (pi * 8.854e-12 * 30.5 * 4) = 20685.4 V/cm;
  // VON = 15000 / 20685.4 * 500 = 362.58 kV.
  EXPECT_NEAR(f.VON(1), 362.58, 0.01);

  f.area.KV(1) = -500;
  f.b.Q(1) = -7.0196e-6f;
  onset_voltages(f.area, f.b, f.VON);
  EXPECT_NEAR(f.VON(1), -290.07, 0.01);  // the negative gradient, 12000 V/cm
}

TEST(OnsetVoltage, SignOfTheVoltageWhateverTheCharge) {
  Fixture f;
  f.area.KV(1) = 100;
  f.b.Q(1) = -1e-6f;  // induced by a neighbour
  onset_voltages(f.area, f.b, f.VON);
  EXPECT_GT(f.VON(1), 0.0f);

  f.area.KV(1) = 0;  // positive gradient, VON 0
  onset_voltages(f.area, f.b, f.VON);
  EXPECT_EQ(f.VON(1), 0.0f);
}

TEST(OnsetVoltage, ZeroChargeGivesNoFiniteValue) {
  Fixture f;
  f.area.KV(1) = 100;
  f.b.Q(1) = 0;
  onset_voltages(f.area, f.b, f.VON);
  EXPECT_TRUE(std::isinf(f.VON(1)));
  f.area.KV(1) = 0;
  onset_voltages(f.area, f.b, f.VON);
  EXPECT_TRUE(std::isnan(f.VON(1)));
}

}  // namespace
}  // namespace ionbelt
