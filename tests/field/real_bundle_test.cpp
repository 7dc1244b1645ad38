// Real bundles, every subconductor meshed at the bundle voltage: their
// layout, and the cases that cannot be meshed so; the nominal subconductor
// surface gradients against the bundle-factor rule and a charge simulation of
// the same bipoles (n = 2, 4, 6) and the worked bipole of the corona
// documentation; Kaptzov's condition held on the subconductor surfaces by
// each emission model.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corona/bundle_gradient.h"
#include "field/case_problem.h"
#include "field/subconductors.h"
#include "field/surface_gradients.h"
#include "input/case_reader.h"
#include "reference/charge_simulation.h"

namespace ionbelt::field {
namespace {

constexpr double kPi = 3.14159265358979323846;

AREA computed(const std::string& text) {
  std::istringstream in(text);
  const CaseReading reading = read_case(in);
  EXPECT_EQ(reading.IERR, 0) << text;
  return reading.area;
}

// 128 elements round every subconductor, as by default, sizes growing twice
// as fast away from them and a far boundary at 10 heights: a third of the
// default mesh's nodes. The bundles' charge then comes out 0.2 % high (0.06 %
// at the default sizes; docs/field-validation.md).
Settings coarse_far() {
  Settings s;
  s.sizes.growth = 0.12;
  s.sizes.far_size = 6.0;
  return s;
}

TEST(RealBundles, SubconductorsSitOnARegularPolygonWithItsBottomSideLevel) {
  for (const int n : {1, 2, 3, 4, 6, 8}) {
    SCOPED_TRACE(n);
    const double s = 0.45, r = 0.015;
    const std::vector<Cylinder> c = subconductors(-6.0, 15.0, n, r, s, 3);
    ASSERT_EQ(c.size(), static_cast<std::size_t>(n));
    const double R = n == 1 ? 0.0 : s / (2.0 * std::sin(kPi / n));
    double lowest = HUGE_VAL;
    for (std::size_t k = 0; k < c.size(); ++k) {
      EXPECT_EQ(c[k].conductor, 3);
      EXPECT_EQ(c[k].radius, r);
      EXPECT_NEAR(std::hypot(c[k].x + 6.0, c[k].y - 15.0), R, 1e-12);
      if (n > 1) {  // adjacent ones s apart
        const Cylinder& next = c[(k + 1) % c.size()];
        EXPECT_NEAR(std::hypot(next.x - c[k].x, next.y - c[k].y), s, 1e-12);
      }
      lowest = std::min(lowest, c[k].y);
    }
    // The bottom side is level: two subconductors share the lowest height
    // (one alone for n = 1), symmetric about the centre line.
    int at_bottom = 0;
    double x_sum = 0.0;
    for (const Cylinder& k : c) {
      if (std::fabs(k.y - lowest) < 1e-12) {
        ++at_bottom;
        x_sum += k.x + 6.0;
      }
    }
    EXPECT_EQ(at_bottom, n == 1 ? 1 : 2);
    EXPECT_NEAR(x_sum, 0.0, 1e-12);
  }
  // Two side by side; four on a square with level sides.
  const std::vector<Cylinder> two = subconductors(0.0, 10.0, 2, 0.01, 0.4, 0);
  EXPECT_NEAR(two[0].x, 0.2, 1e-12);
  EXPECT_NEAR(two[0].y, 10.0, 1e-12);
  EXPECT_NEAR(two[1].x, -0.2, 1e-12);
  EXPECT_NEAR(two[1].y, 10.0, 1e-12);
  for (const Cylinder& k : subconductors(0.0, 10.0, 4, 0.01, 0.4, 0)) {
    EXPECT_NEAR(std::fabs(k.x), 0.2, 1e-12);
    EXPECT_NEAR(std::fabs(k.y - 10.0), 0.2, 1e-12);
  }
}

TEST(RealBundles, CasesThatCannotBeMeshedAsSubconductorsAreRefused) {
  struct Case {
    const char* what;
    std::string bundles;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"the example bipole", "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n", {}},
      {"one conductor", "POS 0 10 1 30 0 400\n", {}},
      {"not a whole number",
       "POS -6 15 2.5 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n",
       {"bundle 1 (POS) has 2.5 subconductors: --subconductors meshes each one and needs a "
        "whole number from 1 to 100"}},
      {"too many",
       "POS 0 15 101 30.5 45.7 500\n",
       {"bundle 1 (POS) has 101 subconductors: --subconductors meshes each one and needs a "
        "whole number from 1 to 100"}},
      {"spacing not above the diameter",
       "POS -6 15 4 30.5 3.05 500\nNEG 6 15 2 30.5 3 -500\n",
       {"bundle 1 (POS): its subconductors overlap: their spacing is 0.0305 m, their diameter "
        "0.0305 m",
        "bundle 2 (NEG): its subconductors overlap: their spacing is 0.03 m, their diameter "
        "0.0305 m"}},
      // The equivalent cylinder (radius 0.213 m) clear of the ground at
      // 0.22 m; the lowest subconductors' centres at 0.22 - 0.323 sin(pi/4).
      {"into the ground",
       "POS 0 0.22 4 30.5 45.7 500\n",
       {"bundle 1 (POS) reaches the ground: its lowest subconductor's centre is -0.0085 m high, "
        "its radius 0.0152 m"}},
      // The equivalent cylinders (radius 0.094 m) 0.6 m apart, clear; the
      // inner subconductors 0.6 - 0.58 m apart.
      {"subconductors of two bundles",
       "POS -0.3 15 2 30.5 58 500\nNEG 0.3 15 2 30.5 58 -500\n",
       {"bundles 1 (POS) and 2 (NEG) overlap: their nearest subconductors' centres are 0.02 m "
        "apart, their radii add up to 0.0305 m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(subconductor_problems(
                  computed(std::string("G\nT2\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\n") + c.bundles)),
              c.messages);
  }
}

// Two bundles +V and -V, P apart at height H: the bipoles of the charge
// simulation's own convergence check.
using Bipole = reference::RuleBipole;

Problem bipole_problem(const Bipole& b) {
  Problem p;
  p.eps0 = 8.8541878128e-12;
  p.domain.cylinders = subconductors(-b.P / 2, b.H, b.n, b.r, b.s, 0);
  for (const Cylinder& k : subconductors(b.P / 2, b.H, b.n, b.r, b.s, 1)) {
    p.domain.cylinders.push_back(k);
  }
  p.domain.far_radius = 10 * b.H;
  p.conductors = {{"POS", b.volts}, {"NEG", -b.volts}};
  p.mobility_pos = p.mobility_neg = 1.5e-4;
  return p;
}

// The nominal surface field of every subconductor against the charge
// simulation (line charge and multipoles per subconductor, exact for circles
// to 1e-9), and each bundle's gradients against it and the rule: the mean of
// the subconductor maxima within 1 % of the rule, the hottest point 1 to 4 %
// above it (the rule's own accuracy; the simulation gives -0.35 to +0.02 %
// and +1.2 to +2.3 %). The fitted local field is within 0.1 % of the
// simulation round every subconductor, less the mesh's charge bias (0.2 %
// here), so 0.4 %; each node's own estimate scatters by -0.2 to +0.7 %.
TEST(RealBundles, NominalGradientsMatchAChargeSimulationAndTheBundleRule) {
  for (const Bipole& b : reference::kRuleBipoles) {
    SCOPED_TRACE(b.n);
    const Problem p = bipole_problem(b);
    const Solution s = solve(p, coarse_far());
    reference::ChargeSimulation sim;
    sim.eps0 = p.eps0;
    for (const double side : {-1.0, 1.0}) {
      sim.bundles.push_back(
          {side * b.P / 2, b.H, b.n, b.r, b.s, -side * b.volts, -kPi / 2 + kPi / b.n});
    }
    const std::vector<reference::BundleField> ref = reference::simulate(sim);
    const std::vector<double> E =
        surface_field(s.mesh, s.fem, p.domain.cylinders, s.node_charge0, p.eps0);
    std::map<int, int> elements;  // round each subconductor
    for (std::size_t i = 0; i < s.mesh.size(); ++i) {
      const int c = s.mesh.boundary[i];
      if (c < 0) continue;
      ASSERT_GE(s.mesh.surface[i], 0);
      ++elements[s.mesh.surface[i]];
      // Subconductor k of bundle c is cylinder c n + k.
      ASSERT_EQ(s.mesh.surface[i] / b.n, c);
      const reference::SurfaceField& f =
          ref[static_cast<std::size_t>(c)]
              .subconductors[static_cast<std::size_t>(s.mesh.surface[i] % b.n)];
      const double exact = f.field(std::atan2(s.mesh.y[i] - f.y, s.mesh.x[i] - f.x));
      ASSERT_NEAR(E[i] / exact, 1.0, 4e-3) << s.mesh.x[i] << ' ' << s.mesh.y[i];
    }
    ASSERT_EQ(elements.size(), static_cast<std::size_t>(2 * b.n));
    for (const auto& [cylinder, count] : elements) {
      EXPECT_EQ(count, 128) << cylinder;
    }
    const std::vector<SurfaceGradients> g =
        surface_gradients(s.mesh, s.fem, p.domain.cylinders, s.node_charge0, p.eps0, {1.0, -1.0});
    for (std::size_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(g[k].cylinders, b.n);
      EXPECT_NEAR(g[k].mean / std::fabs(ref[k].mean), 1.0, 4e-3);
      EXPECT_NEAR(g[k].mean_of_maxima / std::fabs(ref[k].mean_of_peaks), 1.0, 4e-3);
      EXPECT_NEAR(g[k].max / std::fabs(ref[k].hottest), 1.0, 4e-3);
      const double rule =
          corona::max_gradient(g[k].mean, b.n, b.r, corona::bundle_radius(b.n, b.s));
      EXPECT_NEAR(g[k].mean_of_maxima / rule, 1.0, 0.01);
      EXPECT_GT(g[k].max / rule, 1.01);
      EXPECT_LT(g[k].max / rule, 1.04);
    }
  }
}

// The worked bipole of the corona documentation through a case file: +-500
// kV, 4 x 30.6 mm at 45.7 cm, poles 15 m apart and 15 m up: g_av = 19.724
// kV/cm from the line charge and g_max = 22.526 kV/cm by the rule.
TEST(RealBundles, TheWorkedBipoleThroughItsCaseFile) {
  Problem p = case_problem(computed("WORKED\nT2\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\n"
                                    "POS -7.5 15 4 30.6 45.7 500\nNEG 7.5 15 4 30.6 45.7 -500\n"),
                           0.25, true);
  ASSERT_EQ(p.domain.cylinders.size(), 8u);
  for (Conductor& k : p.conductors) {
    k.emits = 0;  // the nominal field alone
  }
  const Solution s = solve(p, coarse_far());
  const std::vector<SurfaceGradients> g =
      surface_gradients(s.mesh, s.fem, p.domain.cylinders, s.node_charge0, p.eps0, {1.0, -1.0});
  for (const SurfaceGradients& k : g) {
    EXPECT_NEAR(k.mean / 1e5, 19.724, 0.004 * 19.724);
    EXPECT_NEAR(k.mean_of_maxima / 1e5, 22.526, 0.01 * 22.526);
  }
}

// Kaptzov's condition on the subconductor surfaces: the largest local field
// (node by node, and the largest surface field model) or the mean (the mean
// model) at the held onset gradient, the held onset charge spread over the
// subconductors' perimeter (on a mesh of a third of the default's elements
// round each subconductor).
TEST(RealBundles, EachEmissionModelHoldsItsSurfaceFieldAtOnset) {
  const Problem p = case_problem(computed("BIPOLE\nT2\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\n"
                                          "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n"),
                                 1.0, true);
  for (const Emission model : {Emission::Local, Emission::Mean, Emission::Max}) {
    SCOPED_TRACE(emission_name(model));
    Settings settings;
    settings.sizes.scale = 3.0;
    settings.emission = model;
    const Solution s = solve(p, settings);
    EXPECT_TRUE(s.converged) << s.why;
    const std::vector<SurfaceGradients> g =
        surface_gradients(s.mesh, s.fem, p.domain.cylinders, s.node_charge, p.eps0, {1.0, -1.0});
    const std::vector<double> own = node_surface_field(s.mesh, s.fem, s.node_charge, p.eps0);
    for (std::size_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      // The onset gradient held: the held charge over eps0 times the perimeter.
      const double held = g[k].mean * s.onset_charge[k] / s.surface_charge[k];
      EXPECT_NEAR(held / 1.5e6, 1.0, 0.01);  // the case's 15 kV/cm, as the mesh holds it
      if (model == Emission::Mean) {
        EXPECT_NEAR(g[k].mean / held, 1.0, 1e-3);
        EXPECT_GT(g[k].max / held, 1.1);
      } else {
        // Within the fit's accuracy at 43 elements round a subconductor.
        EXPECT_NEAR(g[k].max / held, 1.0, 5e-3);
        EXPECT_LT(g[k].mean / held, 0.9);
      }
      if (model == Emission::Local) {
        // Every node held at onset or below it.
        for (std::size_t i = 0; i < s.mesh.size(); ++i) {
          if (s.mesh.boundary[i] == static_cast<int>(k)) {
            EXPECT_LT(std::fabs(own[i]) / held, 1.0 + 1e-3) << s.mesh.x[i] << ' ' << s.mesh.y[i];
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace ionbelt::field
