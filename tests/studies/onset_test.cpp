// Results from onset to saturation: the companion's bracketed space-charge
// solution gives every ground point a result where the program's iteration
// stops short (k, the onset over the surface gradient, above about 0.98).
// One conductor is checked against its exact solution integrating to the
// nominal field's own integral over the line (the limit of the traced method,
// docs/exact-one-conductor.md), from heavy corona to 0.1 % above onset; the
// English monopole example is swept through the raises that take it towards
// onset and cleared for a field limit that needs such a raise; a bundle
// shielded by its neighbours and a grounded wire just in corona.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "reference/exact_one_conductor.h"
#include "studies/accuracy.h"
#include "studies/clearance.h"
#include "studies/sweep.h"

namespace ionbelt {
namespace {

// 400 kV, 30 mm, 10 m up, its onset gradient k times its surface gradient;
// ground points 0 to 30 m by 5 m.
struct NearOnset {
  exact::Conductor conductor{10.0, 30.0, 400.0, 0.0, 1.5e-4};
  CaseRun run;

  NearOnset(double k, const char* increment) {
    const real onset = static_cast<real>(k * exact::surface_gradient(conductor) / 1000.0);
    conductor.eon_v_per_cm = 1000.0 * D(onset);
    std::ostringstream text;
    text.precision(9);
    text << "ONE CONDUCTOR\nNEAR ONSET\nM\n"
         << onset << " 1.5 15 1.8\n0 30 5\n"
         << increment << "\nPOS 0 10 1 30 0 400\n";
    std::istringstream in(text.str());
    RunSettings settings;
    settings.threads = Threads(2);
    run = run_case_stream(in, "one.dat", settings);
  }

  // The largest errors of `points` against the exact solution [%]: field, current.
  std::pair<double, double> worst(const std::vector<PointResult>& points) const {
    exact::Options options;
    options.voltage = exact::VoltageCondition::Nominal;
    double field = 0.0, current = 0.0;
    for (const PointResult& p : points) {
      const exact::GroundResult x = exact::one_conductor(conductor, p.x_m, options);
      field = std::max(field, 100.0 * std::fabs(p.EENH / x.EENH - 1.0));
      current = std::max(current, 100.0 * std::fabs(p.CURG / x.CURG - 1.0));
    }
    return {field, current};
  }
};

int points_without_ion_flow(const CaseRun& run) {
  return static_cast<int>(
      std::count_if(run.result.points.begin(), run.result.points.end(),
                    [](const PointResult& p) { return p.status != PointStatus::Ok; }));
}

TEST(NearOnset, EveryPointOfOneConductorHasItsExactResult) {
  // At 0.01 m what remains is the traced line's first-order error (about
  // 0.1 % in field and 0.25 % in current whatever k); the program's iteration
  // leaves every point from k = 0.983 unconverged, 4 % to 500 % off in current.
  // Accuracy control at 0.5 % on the 0.1 m increment lands within 0.1 %.
  for (const double k : {0.5, 0.89, 0.983, 0.995, 0.999}) {
    SCOPED_TRACE(k);
    const NearOnset fine(k, "0.01");
    ASSERT_EQ(fine.run.outcome, CaseOutcome::Ran);
    ASSERT_EQ(fine.run.result.points.size(), 7u);
    EXPECT_EQ(points_without_ion_flow(fine.run), 0);
    const auto [field, current] = fine.worst(fine.run.result.points);
    EXPECT_LE(field, 0.2);
    EXPECT_LE(current, 0.3);

    const NearOnset coarse(k, "0.1");
    const Accuracy a = run_accuracy(coarse.run, 0.5);
    EXPECT_TRUE(a.reached);
    EXPECT_EQ(points_without_ion_flow(a.run), 0);
    const auto [a_field, a_current] = coarse.worst(a.run.result.points);
    EXPECT_LE(a_field, 0.1);
    EXPECT_LE(a_current, 0.1);
  }
}

CaseRun monopole() {
  return run_case_file(std::string(IONBELT_SOURCE_DIR) + "/examples/monopole.dat");
}

TEST(NearOnset, MonopoleSweptAndClearedThroughOnset) {
  // Raised 16 to 22 ft its bundle nears onset (k from 0.983 to 0.998): every
  // point has a result, and the peak field falls with the raise.
  const CaseRun base = monopole();
  ASSERT_EQ(base.outcome, CaseOutcome::Ran);
  const Limits limits{7.0, std::nullopt};
  SweepSpec spec;
  ASSERT_EQ(parse_sweep("raise=16:22:1", spec), "");
  const std::vector<SweepRow> rows = run_sweep(base, spec, limits, 2);
  ASSERT_EQ(rows.size(), 7u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].value);
    EXPECT_EQ(rows[i].extremes.without_result(), 0);
    EXPECT_TRUE(rows[i].extremes.any_corona);
    EXPECT_NE(rows[i].extremes.field_verdict, Verdict::Unknown);
    if (i > 0) {
      EXPECT_LT(rows[i].extremes.field, rows[i - 1].extremes.field);
    }
  }
  // 7 kV/m needs about 17 ft: found, held, and 1 cm less exceeds.
  const Clearance c = find_clearance(base, limits);
  ASSERT_EQ(c.outcome, Clearance::Outcome::Found);
  EXPECT_GT(c.raise_m, 4.0);
  EXPECT_LT(c.raise_m, 6.5);
  EXPECT_TRUE(check_limits(c.raised, limits).holds());
  CaseRun less = base;
  compute_raised(less, c.raise_m - 0.01);
  EXPECT_FALSE(check_limits(less, limits).holds());
}

TEST(NearOnset, AShieldedBundleJustInCorona) {
  // The middle of three 500 kV bundles, under a grounded wire: 10.92 kV/cm
  // against its neighbours' 12.75. With onsets just below it (k 0.989 and
  // 0.998) the program's iteration converges at none of its 11 points.
  for (const char* onset : {"10.8", "10.9"}) {
    SCOPED_TRACE(onset);
    std::istringstream in(std::string("SHIELDED\nT\nM\n") + onset +
                          " 1.5 15 1.8\n-30 30 1\n0.1\nA -8 15 4 30.5 45.7 500\n"
                          "B 0 15 4 30.5 45.7 500\nC 8 15 4 30.5 45.7 500\nG 0 25 1 10 0 0\n");
    const CaseRun run = run_case_stream(in, "shielded.dat");
    ASSERT_EQ(run.outcome, CaseOutcome::Ran);
    int middle = 0;
    for (const PointResult& p : run.result.points) {
      EXPECT_EQ(p.status, PointStatus::Ok) << p.x;
      middle += p.IBND == 2;
    }
    EXPECT_EQ(middle, 11);
  }
}

}  // namespace
}  // namespace ionbelt
