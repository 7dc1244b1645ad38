// Potential and field direction at a point, from the bundle line charges and
// their ground images. The bipole below has Q(1) = 7.0196e-6 C/m at (-6, 15) m
// and Q(2) = -Q(1) at (6, 15) m, CK = 1.8e10 m/F; reference values are hand
// calculations (noted beside each) of CK Q ln(rho/r) and of the image-pair field.
#include "electro/point_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "driver/compute.h"
#include "model/constants.h"

namespace ionbelt {
namespace {

constexpr real kUnset = 7.0f;  // a unit-vector component no call can produce

class PointField : public ::testing::Test {
 protected:
  PointField() : area{}, b{} {
    area.NB = 2;
    area.XB(1) = -6.0f;
    area.YB(1) = 15.0f;
    area.XB(2) = 6.0f;
    area.YB(2) = 15.0f;
    store_constants(b);
    b.Q(1) = 7.0196e-6f;
    b.Q(2) = -b.Q(1);  // equal and opposite bit for bit
  }

  real potential(real x, real y) {
    b.XV = x;
    b.YV = y;
    VOLTS(area, b);
    return b.VP;
  }

  // Evaluates the direction at (x, y) with EX, EY and IZERO preset to values
  // that show whether the call wrote them; returns the console text.
  std::string direction(real x, real y) {
    b.XE = x;
    b.YE = y;
    b.EX = kUnset;
    b.EY = kUnset;
    area.IZERO = 1;
    std::ostringstream console;
    EXYM(area, b, console);
    return console.str();
  }

  AREA area;
  B b;
};

TEST_F(PointField, GroundPotentialIsZero) {
  for (const real x : {-6.0f, 0.0f, 3.0f, 10.0f, -1e4f}) {
    SCOPED_TRACE(x);
    b.VP = kUnset;
    EXPECT_EQ(potential(x, 0.0f), 0.0f);  // rho2 and r2 are the same number
  }
}

TEST_F(PointField, PotentialOfTheBipole) {
  // (-6, 10): 1.26353e5 x 0.5 [ln(625/25) - ln(769/169)] = 1.26353e5 x 0.85184 = 107633 V
  EXPECT_NEAR(potential(-6.0f, 10.0f), 107633.0, 1.0);
  // (3, 0.5): 1.26353e5 x 0.5 [ln(321.25/291.25) - ln(249.25/219.25)] = -1908.3 V
  EXPECT_NEAR(potential(3.0f, 0.5f), -1908.3, 0.05);
}

TEST_F(PointField, PotentialAtABundleCentreIsInfiniteWithTheChargeSign) {
  EXPECT_EQ(potential(-6.0f, 15.0f), std::numeric_limits<real>::infinity());
  EXPECT_EQ(potential(6.0f, 15.0f), -std::numeric_limits<real>::infinity());
}

TEST_F(PointField, NoBundlesGivesZeroPotentialAndAVanishingField) {
  area.NB = 0;
  b.VP = kUnset;
  EXPECT_EQ(potential(1.0f, 2.0f), 0.0f);
  EXPECT_EQ(direction(1.0f, 2.0f),
            " EM,EX,EY= 0.000000E+00 0.000000E+00 0.000000E+00\n"
            " IZERO =1\n");
  EXPECT_EQ(area.IZERO, 1);
  EXPECT_EQ(b.EX, kUnset);
  EXPECT_EQ(b.EY, kUnset);
}

TEST_F(PointField, GroundFieldIsVertical) {
  // (10, 0): FY = 1.26353e5 x 30 x (1/241 - 1/481) = -7880.6 + 15728.6 = 7847.9 V/m,
  // upward; FX is exactly 0 on the ground, so the unit vector is (0, +1) or (0, -1).
  EXPECT_EQ(direction(10.0f, 0.0f), "");
  EXPECT_EQ(area.IZERO, 0);
  EXPECT_EQ(b.EX, 0.0f);
  EXPECT_EQ(b.EY, 1.0f);
  EXPECT_EQ(direction(-10.0f, 0.0f), "");
  EXPECT_EQ(b.EX, 0.0f);
  EXPECT_EQ(b.EY, -1.0f);
}

TEST_F(PointField, DirectionOffTheGround) {
  // (6, 1): FX = 668.927, FY = 6665.38, EM = 6698.86 V/m.
  EXPECT_EQ(direction(6.0f, 1.0f), "");
  EXPECT_EQ(area.IZERO, 0);
  EXPECT_NEAR(b.EX, 0.0998568, 1e-6);  // 668.927 / 6698.86
  EXPECT_NEAR(b.EY, 0.9950018, 1e-6);  // 6665.38 / 6698.86
  // (0, 15), midway between the poles: FX = 40498 V/m, FY nearly 0.
  EXPECT_EQ(direction(0.0f, 15.0f), "");
  EXPECT_NEAR(b.EX, 1.0, 1e-6);
  EXPECT_NEAR(b.EY, 0.0, 1e-6);
}

TEST_F(PointField, WeakButUsableFieldIsShownAndStillGivesADirection) {
  // One bundle at (0, 10) m with Q = 1.4e-11 C/m: c = CK Q = 0.252 V; at (4, 3)
  // r2 = 65, rho2 = 185: FX = 0.252 x 4 x (1/65 - 1/185) = 0.0100590,
  // FY = 0.252 x (-7/65 - 13/185) = -0.0448466, EM = 0.0459608 V/m.
  area.NB = 1;
  area.XB(1) = 0.0f;
  area.YB(1) = 10.0f;
  b.Q(1) = 1.4e-11f;
  EXPECT_EQ(direction(4.0f, 3.0f), " EM,EX,EY= 0.459608E-01 0.100590E-01 -.448466E-01\n");
  EXPECT_EQ(area.IZERO, 0);
  EXPECT_NEAR(b.EX, 0.218861, 1e-6);   // 0.0100590 / 0.0459608
  EXPECT_NEAR(b.EY, -0.975756, 1e-6);  // -0.0448466 / 0.0459608
}

TEST_F(PointField, VanishingFieldMidwayUnderTheBipoleKeepsTheOldDirection) {
  // The two contributions to FY cancel but for the rounding of the first one
  // to single precision: 1.26353e5 x 30/261 = 14523.31 V/m, whose float has an
  // error of 0.000415 V/m; FX is exactly 0.
  EXPECT_EQ(direction(0.0f, 0.0f),
            " EM,EX,EY= 0.415320E-03 0.000000E+00 0.415320E-03\n"
            " IZERO =1\n");
  EXPECT_EQ(area.IZERO, 1);
  EXPECT_EQ(b.EX, kUnset);
  EXPECT_EQ(b.EY, kUnset);
}

TEST_F(PointField, FieldAtABundleCentreIsNotANumberAndCountsAsVanishing) {
  // 0 x infinity in both components; a value that is not a number prints as asterisks.
  EXPECT_EQ(direction(-6.0f, 15.0f),
            " EM,EX,EY= ************ ************ ************\n"
            " IZERO =1\n");
  EXPECT_EQ(area.IZERO, 1);
  EXPECT_EQ(b.EX, kUnset);
  EXPECT_EQ(b.EY, kUnset);
}

}  // namespace
}  // namespace ionbelt
