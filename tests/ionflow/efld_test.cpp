// Flux-line tracing with the space-charge solution behind it, on small lines:
// the vanishing ground field, the step limit, the last permitted step, a trace
// that ends exactly on the equivalent surface, and the sign and size of the
// results. Reference values come from an independent calculation of the
// trace and the iteration, tests/reference/ionflow_reference.py.
#include "ionflow/efld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "driver/compute.h"
#include "electro/mango.h"
#include "model/constants.h"

namespace ionbelt {
namespace {

constexpr real kUnset = 99.0f;  // a result value that no point here can produce

class Efld : public ::testing::Test {
 protected:
  Efld() : area{}, b{}, out{} {
    store_constants(b);
    area.EONP = 15000.0f;
    area.EONN = 15000.0f;
    area.AMOBP = 1.5e-4f;
    area.AMOBN = 1.8e-4f;
  }

  void add_bundle(real x, real y, real n, real diam, real spac, real kv) {
    const int i = ++area.NB;
    area.XB(i) = x;
    area.YB(i) = y;
    area.NCOND(i) = n;
    area.DIAM(i) = diam;
    area.SPAC(i) = spac;
    area.KV(i) = kv;
  }

  // Ground points, each with every result set to kUnset.
  void set_points(const std::vector<real>& xs, real STEP) {
    area.NX = static_cast<int>(xs.size());
    area.STEP = STEP;
    for (int k = 1; k <= area.NX; ++k) {
      area.XG(k) = xs[static_cast<std::size_t>(k - 1)];
      out.ENOM(k) = out.EENH(k) = out.CURG(k) = kUnset;
      out.CURB(k) = out.RHOB(k) = out.TTR(k) = kUnset;
      out.IONG(k) = out.IBND(k) = 99;
    }
  }

  void run(int threads = 1) {
    console.str("");
    report.str("");
    EFLD(area, b, out, console, report, nullptr, Threads(threads, true));
  }

  void expect_untouched(int k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(out.ENOM(k), kUnset);
    EXPECT_EQ(out.EENH(k), kUnset);
    EXPECT_EQ(out.CURG(k), kUnset);
    EXPECT_EQ(out.IONG(k), 99);
    EXPECT_EQ(out.IBND(k), 99);
    EXPECT_EQ(out.CURB(k), kUnset);
    EXPECT_EQ(out.RHOB(k), kUnset);
    EXPECT_EQ(out.TTR(k), kUnset);
  }

  AREA area;
  B b;
  OUT out;
  std::ostringstream console;
  std::ostringstream report;
};

TEST_F(Efld, VanishingGroundFieldMidwayUnderASymmetricBipole) {
  add_bundle(-6, 15, 4, 30.5f, 45.7f, 500);
  add_bundle(6, 15, 4, 30.5f, 45.7f, -500);
  MANGO(area, b);
  b.Q(2) = -b.Q(1);  // exactly symmetric: the field at (0, 0) is a rounding residue
  set_points({-10, 0, 10}, 0.1f);
  run();
  EXPECT_EQ(report.str(), "");
  EXPECT_EQ(console.str().rfind(" EM,EX,EY=", 0), 0u) << console.str();
  EXPECT_NE(console.str().find("\n IZERO =1\n"), std::string::npos) << console.str();

  EXPECT_EQ(out.ENOM(2), 0.0f);
  EXPECT_EQ(out.EENH(2), 0.0f);
  EXPECT_EQ(out.CURG(2), 0.0f);
  EXPECT_EQ(out.IONG(2), 0);
  EXPECT_EQ(out.IBND(2), 0);
  EXPECT_EQ(out.CURB(2), 0.0f);
  EXPECT_EQ(out.RHOB(2), 0.0f);
  EXPECT_EQ(out.TTR(2), kUnset);  // not written: a fresh run keeps its 0

  // Its neighbours end at the pole above them: 7.848 and -7.848 kV/m nominal.
  EXPECT_EQ(out.IBND(1), 1);
  EXPECT_NEAR(out.ENOM(1), 7.8482, 1e-3);
  EXPECT_EQ(out.IBND(3), 2);
  EXPECT_NEAR(out.ENOM(3), -7.8482, 1e-3);
}

TEST_F(Efld, StepLimitWritesItsLineAndLeavesThePointUntouched) {
  // 5000 steps of 0.1 mm reach 0.5 m of the 10 m to the bundle; a step of 0
  // never leaves the ground point.
  for (const real STEP : {1e-4f, 0.0f}) {
    SCOPED_TRACE(STEP);
    area.NB = 0;
    add_bundle(0, 10, 1, 30, 0, 400);
    MANGO(area, b);
    set_points({-2.5f, 4}, STEP);
    run();
    EXPECT_EQ(report.str(),
              " *** FOR X-GROUND=  -2.50 STEPS EXCEED 5000.  DISREGARD RESULTS ***\r\n"
              " *** FOR X-GROUND=   4.00 STEPS EXCEED 5000.  DISREGARD RESULTS ***\r\n");
    EXPECT_EQ(console.str(), "");
    expect_untouched(1);
    expect_untouched(2);
  }
}

TEST_F(Efld, BundleReachedAtStep5000IsAResult) {
  // A vertical trace under a single conductor 10 m up, by exact steps of
  // 2^-9 m: after step n the distance to the centre is 10 - n/512 m and the
  // bundle is in reach when that minus one step is at most the equivalent
  // radius. Radius 0.233 m: in reach at n = 5000 (0.234375 - 0.001953 =
  // 0.232422 <= 0.233). Radius 0.232 m: not even then.
  struct Case {
    real diam;  // [mm]; a single conductor's equivalent diameter is its own
    bool reached;
  };
  const Case cases[] = {{466, true}, {464, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diam);
    area.NB = 0;
    add_bundle(0, 10, 1, c.diam, 0, 400);
    MANGO(area, b);
    set_points({0}, 0.001953125f);
    run();
    if (c.reached) {
      EXPECT_EQ(report.str(), "");
      EXPECT_EQ(out.IBND(1), 1);
      // Below onset (3850 against 15000 V/cm): nominal field only, the
      // image-pair field 2 CK Q / h = 2 x 1.8e10 x 4.9910e-6 / 10 = 17.968 kV/m.
      EXPECT_NEAR(out.ENOM(1), 17.9676, 1e-3);
      EXPECT_EQ(out.EENH(1), out.ENOM(1));
    } else {
      EXPECT_EQ(report.str(),
                " *** FOR X-GROUND=   0.00 STEPS EXCEED 5000.  DISREGARD RESULTS ***\r\n");
      expect_untouched(1);
    }
  }
}

TEST_F(Efld, TraceEndingOnTheEquivalentSurfaceOrInsideIt) {
  // One conductor of 1 m equivalent diameter 10 m up, steps of 0.5 m. From
  // x = 0 the trace is vertical and its 19th point lies exactly on the
  // equivalent surface (closing segment 0). From x = 1 the 20th point lies
  // 0.430 m inside the surface (closing segment negative, used as it is).
  add_bundle(0, 10, 1, 1000, 0, 400);
  MANGO(area, b);
  area.EONP = 1500.0f;  // the surface gradient is 2165 V/cm
  set_points({0, 1}, 0.5f);
  run();
  EXPECT_EQ(report.str(), "");
  EXPECT_EQ(console.str(), "");
  struct Expected {
    real ENOM, EENH, CURG;
    int IONG;
    real CURB, RHOB, TTR;
  };
  const Expected expected[] = {
      {21.70490f, 37.10363f, 115.0721f, 129058, 1.148196e-6f, 5.103093e-8f, 1.658054f},
      {21.48912f, 36.33235f, 109.1667f, 125034, 1.100209e-6f, 4.889820e-8f, 1.699139f},
  };
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    const Expected& e = expected[k - 1];
    EXPECT_EQ(out.IBND(k), 1);
    EXPECT_NEAR(out.ENOM(k), e.ENOM, 2e-4);
    EXPECT_NEAR(out.EENH(k), e.EENH, 4e-4);
    EXPECT_NEAR(out.CURG(k), e.CURG, 2e-3);
    EXPECT_NEAR(out.IONG(k), e.IONG, 2);
    EXPECT_NEAR(out.CURB(k), e.CURB, 2e-11);
    EXPECT_NEAR(out.RHOB(k), e.RHOB, 1e-12);
    EXPECT_NEAR(out.TTR(k), e.TTR, 2e-5);
  }
}

TEST_F(Efld, NoBundleFoundYetGivesTheZeroFieldOutcomeThenTheSearchCarries) {
  // Steps of 1e8 m: from x = 0 the first step ends 2e8 m below bundle 1, so the
  // search finds nothing (every squared distance at or above 1e16 m2), yet the
  // default distance 1e8 m is within one step. With no bundle found in the run
  // so far the point takes the zero-field outcome. From x = 5e8 the first step
  // ends on bundle 2; a later point whose search finds nothing keeps bundle 2.
  // On several threads, points 1 and 3 are traced again in point order.
  add_bundle(0, 3e8f, 1, 30, 0, 5e8f);
  add_bundle(5e8f, 1e8f, 1, 30, 0, 5e8f);
  MANGO(area, b);
  area.EONP = 3e38f;  // no corona: the bundle reached is all that matters here
  for (const int threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    set_points({0, 5e8f, 0}, 1e8f);
    run(threads);
    EXPECT_EQ(report.str(), "");
    EXPECT_EQ(out.IBND(1), 0);
    EXPECT_EQ(out.ENOM(1), 0.0f);
    EXPECT_EQ(out.EENH(1), 0.0f);
    EXPECT_EQ(out.CURG(1), 0.0f);
    EXPECT_EQ(out.IONG(1), 0);
    EXPECT_EQ(out.CURB(1), 0.0f);
    EXPECT_EQ(out.RHOB(1), 0.0f);
    EXPECT_EQ(out.TTR(1), kUnset);  // not written: a fresh run keeps its 0
    EXPECT_EQ(out.IBND(2), 2);
    EXPECT_EQ(out.IBND(3), 2);
  }
}

TEST_F(Efld, NominalGroundFieldIsTheImagePairField) {
  // E = 2 CK Q h / (x^2 + h^2) under a single conductor h = 10 m up; the first
  // step of 5 cm sees it to about 1e-5. Without corona the enhanced field is
  // the nominal one.
  add_bundle(0, 10, 1, 30, 0, 400);
  MANGO(area, b);
  area.EONP = 40000.0f;  // the surface gradient is 37008 V/cm
  const std::vector<real> xs = {0, 5, -12};
  set_points(xs, 0.05f);
  run();
  EXPECT_EQ(report.str(), "");
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(xs[static_cast<std::size_t>(k - 1)]);
    const double x = area.XG(k);
    const double E = 2.0 * kCK * b.Q(1) * 10.0 / (x * x + 100.0) * 1e-3;  // [kV/m]
    EXPECT_NEAR(out.ENOM(k) / E, 1.0, 1e-4);
    EXPECT_EQ(out.EENH(k), out.ENOM(k));
    EXPECT_EQ(out.IBND(k), 1);
    EXPECT_EQ(out.IONG(k), 0);
    EXPECT_EQ(out.TTR(k), kUnset);
  }
}

TEST_F(Efld, PolarityGivesTheSignsAndCoronaEnhancesTheField) {
  // The same conductor at +400 and -400 kV, in corona (37008 against 15000
  // V/cm); reference results at x = 0 (converged in pass 8; the transit times
  // differ by the mobilities 1.5e-4 and 1.8e-4).
  struct Case {
    real kv;
    real ENOM, EENH, CURG;
    int IONG;
    real CURB, RHOB, TTR;
  };
  const Case cases[] = {
      {400, 11.11825f, 40.86311f, 164.3057f, 167322, 5.469353e-5f, 2.430823e-7f, 1.948262f},
      {-400, -11.11825f, -40.86311f, -197.1668f, 167322, -6.563223e-5f, 2.430823e-7f, 1.623552f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kv);
    area.NB = 0;
    add_bundle(0, 10, 1, 30, 0, c.kv);
    MANGO(area, b);
    set_points({0, 5, -12}, 0.05f);
    run();
    EXPECT_EQ(report.str(), "");
    const real s = c.kv > 0 ? 1.0f : -1.0f;
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(k);
      EXPECT_GT(s * out.ENOM(k), 0.0f);
      EXPECT_GT(s * out.EENH(k), s * out.ENOM(k));
      EXPECT_GT(s * out.CURG(k), 0.0f);
      EXPECT_GT(s * out.CURB(k), 0.0f);
      EXPECT_GT(out.IONG(k), 0);
      EXPECT_GT(out.RHOB(k), 0.0f);
      EXPECT_GT(out.TTR(k), 0.0f);
      EXPECT_EQ(out.IBND(k), 1);
    }
    EXPECT_NEAR(out.ENOM(1), c.ENOM, 1e-4);
    EXPECT_NEAR(out.EENH(1), c.EENH, 4e-4);
    EXPECT_NEAR(out.CURG(1), c.CURG, 2e-3);
    EXPECT_NEAR(out.IONG(1), c.IONG, 2);
    EXPECT_NEAR(out.CURB(1), c.CURB, 1e-9);
    EXPECT_NEAR(out.RHOB(1), c.RHOB, 3e-12);
    EXPECT_NEAR(out.TTR(1), c.TTR, 2e-5);
  }
}

}  // namespace
}  // namespace ionbelt
