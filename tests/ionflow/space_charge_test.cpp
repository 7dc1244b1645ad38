// Space-charge solution on hand-built flux lines: the corona test, the
// bundles outside the model (0 kV, charge against voltage), the closing
// segment of zero length, the convergence band and the non-convergence line;
// the bracketed solution near onset and where no density meets the voltage.
// Bundle 2 has one 32 mm subconductor (DEQ 0.032 m) and Q = 5e-6 C/m, so its
// surface gradient is 10 x 5e-6 / (pi x 8.854e-12 x 32) = 56173.4 V/cm; every
// product in that formula is exact in double, so the test can form it too.
// Reference values are an independent calculation of the iteration,
// tests/reference/ionflow_reference.py.
#include "ionflow/space_charge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "driver/compute.h"
#include "model/constants.h"

namespace ionbelt {
namespace {

constexpr int kPoint = 3;          // ground point under test
constexpr real kUnsetTTR = 99.0f;  // a transit time that no call here can produce

class SpaceCharge : public ::testing::Test {
 protected:
  SpaceCharge()
      : area{},
        b{},
        out{},
        line(std::make_unique<FluxLine>()),
        work(std::make_unique<SpaceChargeWork>()) {
    *line = FluxLine{};
    *work = SpaceChargeWork{};
    area.NB = 2;
    area.DIAM(2) = 32.0f;
    area.NCOND(2) = 1.0f;
    area.DEQ(2) = 0.032f;
    area.STEP = 1.0f;
    area.EONP = 15000.0f;
    area.EONN = 15000.0f;
    area.AMOBP = 1.5e-4f;
    area.AMOBN = 1.8e-4f;
    area.NX = kPoint;
    area.XG(kPoint) = -7.5f;
    store_constants(b);
    b.Q(2) = 5e-6f;
    out.TTR(kPoint) = kUnsetTTR;
  }

  // Mean surface gradient of one subconductor of bundle 2 [V/cm].
  real surface_gradient() const {
    return static_cast<real>(10.0 * b.Q(2) /
                             (static_cast<double>(b.PI) * b.EPS0 * area.DIAM(2) * area.NCOND(2)));
  }

  // A straight line of N steps of 1 m and a closing segment GAP, all with the
  // nominal field E [V/m], ending at bundle 2 at the voltage E x (N + GAP).
  // A GAP of 0 closes as the tracing does: the last step's field, no transit.
  void uniform_line(int N, real E, real GAP) {
    line->NSTEP = N;
    line->INEAR = 2;
    line->GAP = GAP;
    line->VBND = static_cast<real>(static_cast<double>(E) * (N + static_cast<double>(GAP)));
    for (int j = 1; j <= N + 1; ++j) {
      line->ENPATH(j) = E;
    }
    line->TAUPATH(N + 1) = GAP == 0.0f ? 0.0f : static_cast<real>(GAP / std::fabs(E));
    for (int j = N; j >= 1; --j) {
      line->TAUPATH(j) = static_cast<real>(1.0 / std::fabs(E) + line->TAUPATH(j + 1));
    }
  }

  std::string solve(const Numerics& numerics = {}) {
    std::ostringstream report;
    status = space_charge(kPoint, *line, area, b, *work, out, report, numerics);
    return report.str();
  }

  // Nominal field only: no ion flow, bundle set, transit time not written.
  void expect_no_corona(real ENPATH1) {
    const real nominal = static_cast<real>(static_cast<double>(0.001f) * ENPATH1);
    EXPECT_EQ(out.ENOM(kPoint), nominal);
    EXPECT_EQ(out.EENH(kPoint), nominal);
    EXPECT_EQ(out.CURG(kPoint), 0.0f);
    EXPECT_EQ(out.IONG(kPoint), 0);
    EXPECT_EQ(out.IBND(kPoint), 2);
    EXPECT_EQ(out.CURB(kPoint), 0.0f);
    EXPECT_EQ(out.RHOB(kPoint), 0.0f);
    EXPECT_EQ(out.TTR(kPoint), kUnsetTTR);
  }

  AREA area;
  B b;
  OUT out;
  std::unique_ptr<FluxLine> line;
  std::unique_ptr<SpaceChargeWork> work;
  PointStatus status = PointStatus::NotComputed;
};

TEST_F(SpaceCharge, UniformLineMatchesReference) {
  // Converges in pass 5. Negative polarity: same line mirrored, mobility 1.8e-4.
  struct Case {
    real sign, EENH, CURG, CURB, TTR;
  };
  const Case cases[] = {
      {+1, 10.47011f, 15.50330f, 1.088591e-5f, 4.081711f},
      {-1, -10.47011f, -18.60396f, -1.306309e-5f, 3.401426f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sign);
    b.Q(2) = c.sign * 5e-6f;
    uniform_line(4, c.sign * 8000.0f, 0.5f);
    EXPECT_EQ(solve(), "");
    EXPECT_EQ(out.ENOM(kPoint), c.sign * 8.0f);
    EXPECT_NEAR(out.EENH(kPoint), c.EENH, 1e-4);
    EXPECT_NEAR(out.CURG(kPoint), c.CURG, 1e-4);
    EXPECT_NEAR(out.IONG(kPoint), 61617, 1);
    EXPECT_EQ(out.IBND(kPoint), 2);
    EXPECT_NEAR(out.CURB(kPoint), c.CURB, 1e-10);
    EXPECT_NEAR(out.RHOB(kPoint), 4.838183e-8, 1e-13);
    EXPECT_NEAR(out.TTR(kPoint), c.TTR, 1e-5);
  }
}

TEST_F(SpaceCharge, OnsetGradientItselfIsNotCorona) {
  // |ESUB| > |EON| strictly: equality gives the nominal field only, one step
  // below the gradient gives ion flow. Both polarities.
  for (const real sign : {1.0f, -1.0f}) {
    SCOPED_TRACE(sign);
    b.Q(2) = sign * 5e-6f;
    const real onset = std::fabs(surface_gradient());
    area.EONP = area.EONN = onset;
    uniform_line(4, sign * 8000.0f, 0.5f);
    EXPECT_EQ(solve(), "");
    expect_no_corona(sign * 8000.0f);

    area.EONP = area.EONN = std::nextafter(onset, 0.0f);
    solve();
    EXPECT_GT(out.RHOB(kPoint), 0.0f);
    EXPECT_GT(out.TTR(kPoint), 0.0f);
    EXPECT_NE(out.TTR(kPoint), kUnsetTTR);
    out.TTR(kPoint) = kUnsetTTR;
  }
}

TEST_F(SpaceCharge, GroundedBundleGetsTheNominalFieldAndKeepsThePolarity) {
  // A bundle at 0 kV with an induced charge of either sign, well above onset
  // in magnitude: no polarity applies, so no ion flow; the onset gradient and
  // mobility of the last energised bundle stay.
  for (const real Q : {-5e-6f, 5e-6f}) {
    SCOPED_TRACE(Q);
    b.Q(2) = Q;
    work->EON = -15000.0f;
    work->AMOB = 1.8e-4f;
    uniform_line(4, 8000.0f, 0.5f);
    line->VBND = 0.0f;
    EXPECT_EQ(solve(), "");
    expect_no_corona(8000.0f);
    EXPECT_EQ(work->EON, -15000.0f);
    EXPECT_EQ(work->AMOB, 1.8e-4f);
  }
}

TEST_F(SpaceCharge, ChargeAgainstOrWithoutVoltageGetsTheNominalFieldSilently) {
  struct Case {
    real VBND, Q;
  };
  const Case cases[] = {
      {36000, -5e-6f},  // induced charge opposite to a positive voltage
      {-36000, 5e-6f},  // and to a negative one
      {36000, 0},
      {-36000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.VBND << " V, " << c.Q << " C/m");
    b.Q(2) = c.Q;
    const real E = c.VBND > 0 ? 8000.0f : -8000.0f;
    uniform_line(4, E, 0.5f);
    EXPECT_EQ(line->VBND, c.VBND);
    EXPECT_EQ(solve(), "");
    expect_no_corona(E);
  }
}

TEST_F(SpaceCharge, ClosingSegmentOfZeroLengthAddsNothing) {
  // Four steps closed by a segment of length 0 are the same line as three
  // steps closed by a segment of one step: the results agree bit for bit.
  uniform_line(3, 8000.0f, 1.0f);
  EXPECT_EQ(solve(), "");
  const OUT three_and_gap = out;

  out = OUT{};
  uniform_line(4, 8000.0f, 0.0f);
  EXPECT_EQ(line->VBND, 32000.0f);
  EXPECT_EQ(solve(), "");
  EXPECT_TRUE(std::isfinite(out.TTR(kPoint)));
  EXPECT_EQ(out.ENOM(kPoint), three_and_gap.ENOM(kPoint));
  EXPECT_EQ(out.EENH(kPoint), three_and_gap.EENH(kPoint));
  EXPECT_EQ(out.CURG(kPoint), three_and_gap.CURG(kPoint));
  EXPECT_EQ(out.IONG(kPoint), three_and_gap.IONG(kPoint));
  EXPECT_EQ(out.IBND(kPoint), 2);
  EXPECT_EQ(out.CURB(kPoint), three_and_gap.CURB(kPoint));
  EXPECT_EQ(out.RHOB(kPoint), three_and_gap.RHOB(kPoint));
  EXPECT_EQ(out.TTR(kPoint), three_and_gap.TTR(kPoint));
}

TEST_F(SpaceCharge, RatioOnEitherBoundIsConvergedAndJustOutsideUsesAllPasses) {
  // A line whose transit integrals are all 0 has a ratio that does not depend
  // on the density: with EON = ESUB / 2, one step of 1 m, a closing segment of
  // 0 and a bundle at 1 V, the ratio is ENPATH(1) / 2 in every pass. Converged
  // at once, the density keeps its start value 1e-8; otherwise it is divided by
  // the ratio squared in each of the 100 passes, the 100th included:
  // 1e-8 / r^200 (reference: 1.105217e-8 below the band, 0.9048447e-8 above).
  struct Case {
    real ratio;
    bool converged;
    double RHOB;
  };
  const real low = 0.9995f;
  const real high = 1.0005f;
  const Case cases[] = {
      {low, true, 1e-8f},
      {high, true, 1e-8f},
      {std::nextafter(low, 0.0f), false, 1.1052173e-8},
      {std::nextafter(high, 2.0f), false, 0.90484473e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ratio);
    area.EONP = surface_gradient() * 0.5f;
    uniform_line(1, 2.0f * c.ratio, 0.0f);
    line->TAUPATH(1) = 0.0f;
    line->VBND = 1.0f;
    out = OUT{};
    const std::string report = solve();
    if (c.converged) {
      EXPECT_EQ(report, "");
      EXPECT_EQ(out.RHOB(kPoint), 1e-8f);
    } else {
      EXPECT_EQ(
          report,
          " *** FOR X-GROUND=  -7.50 CONVERGENCE WAS GT .05 % AFTER 100 INTEGRATIONS ***\r\n");
      EXPECT_NEAR(out.RHOB(kPoint), c.RHOB, 2e-14);
    }
    // Results are stored either way, from the field of the last pass.
    EXPECT_EQ(out.IBND(kPoint), 2);
    EXPECT_FLOAT_EQ(out.EENH(kPoint), 0.001f * c.ratio);
    EXPECT_GT(out.CURG(kPoint), 0.0f);
    EXPECT_FLOAT_EQ(out.TTR(kPoint), static_cast<real>(1.0 / c.ratio / 1.5e-4f));
  }
}

TEST_F(SpaceCharge, BracketedSolutionMeetsTheVoltageUpToOnset) {
  // The uniform line with EON = k ESUB: the bracketed solution's field
  // integrates to the voltage within 1e-6 at every k, where the program's
  // iteration runs out of passes from k = 0.99 on.
  Numerics bracketed;
  bracketed.solve = SpaceChargeSolve::Bracketed;
  bracketed.ratio_low = 1.0f - 1e-6f;
  bracketed.ratio_high = 1.0f + 1e-6f;
  for (const double k : {0.1, 0.5, 0.99, 0.999, 0.99999}) {
    SCOPED_TRACE(k);
    area.EONP = static_cast<real>(k * surface_gradient());
    uniform_line(4, 8000.0f, 0.5f);
    EXPECT_EQ(solve(bracketed), "");
    EXPECT_EQ(status, PointStatus::Ok);
    double integral = 0.5 * work->ESPATH(5);
    for (int j = 1; j <= 4; ++j) {
      integral += work->ESPATH(j);
    }
    EXPECT_NEAR(integral / line->VBND, 1.0, 1.2e-6);
    EXPECT_GT(out.RHOB(kPoint), 0.0f);
    EXPECT_GT(out.CURG(kPoint), 0.0f);
    if (k >= 0.99) {
      EXPECT_NE(solve(), "");  // the program's iteration
    }
  }
}

TEST_F(SpaceCharge, BracketedSolutionSaysWhenNoDensityMeetsTheVoltage) {
  // A line whose ratio without space charge already exceeds the band (its
  // nominal integral above the voltage over k): no density solves it.
  Numerics bracketed;
  bracketed.solve = SpaceChargeSolve::Bracketed;
  area.EONP = surface_gradient() * 0.5f;
  uniform_line(4, 8000.0f, 0.5f);
  line->VBND = 17000.0f;  // k x 36000 V of nominal integral = 1.0588 x VBND
  EXPECT_EQ(solve(bracketed),
            " *** FOR X-GROUND=  -7.50 NO CHARGE DENSITY MEETS THE VOLTAGE ***\r\n");
  EXPECT_EQ(status, PointStatus::NotConverged);
}

}  // namespace
}  // namespace ionbelt
