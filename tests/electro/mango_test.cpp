// Equivalent diameters, potential coefficients with ground images, and line
// charges. Reference values are hand calculations (noted beside each).
#include "electro/mango.h"

#include <gtest/gtest.h>

#include "driver/compute.h"
#include "model/constants.h"

namespace ionbelt {
namespace {

B constants() {
  B b{};
  store_constants(b);
  return b;
}

void set_bundle(AREA& area, int i, real x, real y, real n, real diam, real spac, real kv) {
  area.XB(i) = x;
  area.YB(i) = y;
  area.NCOND(i) = n;
  area.DIAM(i) = diam;
  area.SPAC(i) = spac;
  area.KV(i) = kv;
}

TEST(MANGO, EquivalentDiameters) {
  struct Case {
    real n, spac;
    double deq;  // [m]
  };
  // clang-format off
  const Case cases[] = {
      {1, 0, 0.03},         // single conductor: its own diameter
      {1, 45, 0.03},        // spacing unused
      {2, 45, 0.16432},     // D = 45 cm; 0.45 * (2 * 30 / 450)^(1/2) = 0.164317
      {4, 45, 0.41936},     // D = 45/sin(pi/4) = 63.640 cm; 0.6364 * (4*30/636.4)^(1/4)
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deq);
    AREA area{};
    B b = constants();
    area.NB = 1;
    set_bundle(area, 1, 0, 10, c.n, 30, c.spac, 500);
    MANGO(area, b);
    EXPECT_NEAR(area.DEQ(1), c.deq, 1e-5 * c.deq * 5);
  }
}

TEST(MANGO, SingleBundleCoefficientInverseAndCharge) {
  AREA area{};
  B b = constants();
  area.NB = 1;
  set_bundle(area, 1, 0, 10, 1, 30, 0, 500);
  MANGO(area, b);
  // P = 1.8e10 ln(4 * 10 / 0.03) = 1.2952e11 m/F; inverse 7.7209e-12 F/m;
  // Q = 500e3 * 7.7209e-12 = 3.8605e-6 C/m.
  EXPECT_NEAR(b.P(1, 1), 7.7209e-12, 1e-16);
  EXPECT_NEAR(b.Q(1), 3.8605e-6, 1e-10);
}

AREA bipole(real kv2) {
  AREA area{};
  area.NB = 2;
  set_bundle(area, 1, -6, 15, 4, 30.5f, 45.7f, 500);
  set_bundle(area, 2, 6, 15, 4, 30.5f, 45.7f, kv2);
  return area;
}

TEST(MANGO, BipoleCoefficientsAndCharges) {
  AREA area = bipole(-500);
  B b = constants();
  MANGO(area, b);
  EXPECT_NEAR(area.DEQ(1), 0.42600, 5e-5);
  // Invert back: P(1,1) = 8.9058e10, P(1,2) = 1.7829e10 m/F
  // (1.8e10 ln(60/0.426) and 1.8e10 ln(sqrt(144 + 900) / 12)).
  const double det =
      static_cast<double>(b.P(1, 1)) * b.P(2, 2) - static_cast<double>(b.P(1, 2)) * b.P(2, 1);
  EXPECT_NEAR(b.P(2, 2) / det, 8.9058e10, 1e6);
  EXPECT_NEAR(-b.P(1, 2) / det, 1.7829e10, 1e6);
  EXPECT_NEAR(b.P(1, 2), b.P(2, 1), 1e-18);  // symmetric only to within rounding
  // Q(1) = 500e3 / (P11 - P12) = 7.0196e-6 C/m, Q(2) the opposite.
  EXPECT_NEAR(b.Q(1), 7.0196e-6, 1e-10);
  EXPECT_NEAR(b.Q(2), -7.0196e-6, 1e-10);
  EXPECT_NEAR(b.Q(1), -b.Q(2), 1e-12);
}

TEST(MANGO, GroundedNeighbourTakesAnOppositeCharge) {
  AREA area = bipole(0);
  B b = constants();
  MANGO(area, b);
  // [P11 P12; P12 P11]^-1 [500e3; 0]
  EXPECT_NEAR(b.Q(1), 5.8487e-6, 1e-10);
  EXPECT_NEAR(b.Q(2), -1.1709e-6, 1e-10);
}

TEST(MANGO, FillsOnlyTheLeadingBlock) {
  AREA area = bipole(-500);
  B b = constants();
  b.P(3, 3) = 9.0f;
  b.P(1, 3) = 9.0f;
  b.Q(3) = 9.0f;
  area.DEQ(3) = 9.0f;
  MANGO(area, b);
  EXPECT_EQ(b.P(3, 3), 9.0f);
  EXPECT_EQ(b.P(1, 3), 9.0f);
  EXPECT_EQ(b.Q(3), 9.0f);
  EXPECT_EQ(area.DEQ(3), 9.0f);
}

}  // namespace
}  // namespace ionbelt
