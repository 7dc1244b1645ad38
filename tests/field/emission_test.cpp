// Kaptzov emission in the coupled iteration (field::solve), on a wire of
// radius a inside a grounded coaxial cylinder of radius R, where the unipolar
// corona has an exact solution: with the wire in corona the converged surface
// charge sits at its onset value and the current matches the exact one;
// the charge balance closes; a negative wire is the mirror image of a
// positive one; below onset nothing is emitted and the potential is the
// nominal one, whether or not the wire is marked as an emitter; the corona
// loss is the voltage times the exact current. SI units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "field/ion_field.h"
#include "reference/exact_coaxial.h"

namespace ionbelt::field {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEps0 = 8.854e-12;   // [F/m]
constexpr double kA = 0.005;          // wire radius [m]
constexpr double kR = 1.0;            // outer cylinder [m]
constexpr double kOnset = 3e6;        // onset field at the wire [V/m]
constexpr double kMobility = 1.5e-4;  // [m2/(V s)]
// Onset voltage a E_on ln(R/a) = 79.5 kV.

Problem coaxial(double volts, int emits) {
  Problem p;
  p.domain.coaxial = true;
  p.domain.cylinders = {{0.0, 0.0, kA}};
  p.domain.far_radius = kR;
  p.conductors = {{"W", volts, emits, std::copysign(2.0 * kPi * kEps0 * kA * kOnset, volts)}};
  p.mobility_pos = kMobility;
  p.mobility_neg = kMobility;
  p.eps0 = kEps0;
  return p;
}

Settings with_sizes(const MeshSizes& sizes) {
  Settings s;
  s.sizes = sizes;
  return s;
}

exact::CoaxialCorona exact_corona(double volts) {
  return exact::exact_coaxial_corona({kA, kR, kOnset, kMobility, kEps0}, volts);
}

TEST(CoaxialCorona, CurrentMatchesTheExactSolution) {
  // Every emission model is the same here, the surface field being the same
  // all round the wire, but for the scatter of the discrete surface field
  // from node to node (a few tenths of a percent): held node by node it
  // switches the nodes with a low share off and lowers the surface charge by
  // 0.2 %; held at its largest value (over three nodes) by 0.1 %.
  struct Case {
    Emission model;
    double charge;   // largest relative error of the surface charge
    double current;  // of the current and of the outer field
  };
  // (Node by node, which nodes emit follows the node-to-node scatter of the
  // discrete surface field, and the outer field moves by a few tenths of a
  // percent with the node positions: 0.5 % on one mesh of these sizes, 0.6 %
  // on another.)
  for (const Case& c : {Case{Emission::Local, 3e-3, 0.007}, Case{Emission::Mean, 2e-4, 0.005},
                        Case{Emission::Max, 2e-3, 0.01}}) {
    const Emission model = c.model;
    SCOPED_TRACE(emission_name(model));
    const double V = 100e3;
    const Problem p = coaxial(V, +1);
    Settings settings = with_sizes(MeshSizes{128, 0.06, 0.02, 1.0, 1.0});
    settings.emission = model;
    const Solution s = solve(p, settings);
    ASSERT_TRUE(s.converged) << s.iterations << " iterations, residual " << s.residual;
    const exact::CoaxialCorona exact = exact_corona(V);

    // Nominal charge 2 pi eps0 V / ln(R/a); in corona the space charge pulls
    // the surface charge down to its onset value, within the tolerance.
    EXPECT_NEAR(s.nominal_charge[0] / (2.0 * kPi * kEps0 * V / std::log(kR / kA)), 1.0, 1e-3);
    EXPECT_LE(std::fabs(s.surface_charge[0] / p.conductors[0].onset_charge - 1.0), c.charge);
    // 0.2 % with these sizes (the solver's defaults near a conductor) and the
    // mean model; 1.1 % with first-order face densities.
    EXPECT_NEAR(s.positive.emitted[0] / exact.current, 1.0, c.current);
    // The field at the outer cylinder from its boundary charge (Gauss).
    EXPECT_NEAR(-s.far_charge / (2.0 * kPi * kR * kEps0) / exact.far_field, 1.0, c.current);

    // Unipolar: no negative ions, nothing recombines; all that leaves the wire
    // reaches the outer cylinder.
    EXPECT_EQ(*std::max_element(s.n_neg.begin(), s.n_neg.end()), 0.0);
    EXPECT_EQ(s.positive.recombined, 0.0);
    EXPECT_EQ(s.positive.to_conductor[0], 0.0);
    EXPECT_NEAR(s.positive.to_far / s.positive.emitted[0], 1.0, 1e-9);
    EXPECT_EQ(s.negative.to_far, 0.0);
    // The wire's own ions, followed alone, are all of them.
    EXPECT_NEAR(s.fates[0].emitted[0] / s.positive.emitted[0], 1.0, 1e-6);
    EXPECT_NEAR(s.fates[0].to_far / s.positive.to_far, 1.0, 1e-6);
  }
}

TEST(CoaxialCorona, LossIsTheVoltageTimesTheExactCurrent) {
  // A wire of 1 cm radius in a grounded cylinder of 1 m radius, Peek's onset
  // 40.55 kV/cm at the wire, 250 kV: the exact current is 1.390e-4 A/m and
  // the loss 34.75 W/m (a wire of 1 cm diameter or a cylinder of 1 m
  // diameter give other values: 80.1 and 231 W/m).
  const exact::Coaxial c{0.01, 1.0, 4.055e6, kMobility, kEps0};
  const double V = 250e3;
  const exact::CoaxialCorona exact = exact::exact_coaxial_corona(c, V);
  EXPECT_NEAR(exact.current / 1.390e-4, 1.0, 5e-4);
  EXPECT_NEAR(V * exact.current / 34.75, 1.0, 5e-4);

  Problem p = coaxial(V, +1);
  p.domain.cylinders[0].radius = c.wire_radius;
  p.conductors[0].onset_charge = 2.0 * kPi * kEps0 * c.wire_radius * c.onset_field;
  const Solution s = solve(p, with_sizes(MeshSizes{128, 0.06, 0.02, 1.0, 1.0}));
  ASSERT_TRUE(s.converged) << s.iterations << " iterations, residual " << s.residual;
  EXPECT_NEAR(s.current[0] / exact.current, 1.0, 0.01);
  EXPECT_NEAR(s.loss[0] / (V * exact.current), 1.0, 0.01);
  EXPECT_EQ(s.loss[0], V * s.current[0]);
}

TEST(CoaxialCorona, NegativeWireMirrorsThePositiveOne) {
  const Settings settings = with_sizes(MeshSizes{32, 0.25, 0.05, 1.0, 1.0});
  const Solution pos = solve(coaxial(100e3, +1), settings);
  const Solution neg = solve(coaxial(-100e3, -1), settings);
  ASSERT_TRUE(pos.converged);
  ASSERT_TRUE(neg.converged);
  ASSERT_EQ(pos.mesh.size(), neg.mesh.size());
  EXPECT_EQ(neg.iterations, pos.iterations);
  for (std::size_t i = 0; i < pos.mesh.size(); ++i) {
    ASSERT_NEAR(neg.V[i], -pos.V[i], 1e-9 * 100e3) << "node " << i;
    ASSERT_NEAR(neg.n_neg[i], pos.n_pos[i], 1e-9 * pos.emission[0]) << "node " << i;
    ASSERT_EQ(neg.n_pos[i], 0.0) << "node " << i;
  }
  EXPECT_NEAR(neg.surface_charge[0] / pos.surface_charge[0], -1.0, 1e-9);
  EXPECT_NEAR(neg.emission[0] / pos.emission[0], 1.0, 1e-9);
  // Negative charge leaving the wire: the same current with the other sign.
  EXPECT_GT(pos.positive.emitted[0], 0.0);
  EXPECT_NEAR(neg.negative.emitted[0] / pos.positive.emitted[0], -1.0, 1e-9);
  EXPECT_NEAR(neg.negative.to_far / pos.positive.to_far, -1.0, 1e-9);
  EXPECT_EQ(neg.positive.to_far, 0.0);
}

TEST(CoaxialCorona, AnIterationStoppedAtItsLimitSaysWhy) {
  Settings settings = with_sizes(MeshSizes{32, 0.25, 0.05, 1.0, 1.0});
  settings.max_iterations = 3;
  const Solution s = solve(coaxial(100e3, +1), settings);
  EXPECT_FALSE(s.converged);
  EXPECT_EQ(s.why.rfind("at the limit of 3 iterations ", 0), 0u) << s.why;
  settings.max_iterations = 1000;
  EXPECT_EQ(solve(coaxial(100e3, +1), settings).why, "");
}

// 50 kV: 1.9 MV/m at the wire, below the 3 MV/m onset.
constexpr double kBelowOnset = 50e3;
const MeshSizes kCoarse{32, 0.12, 0.1, 1.0, 1.0};

TEST(CoaxialCorona, BelowOnsetAWireThatDoesNotEmitKeepsTheNominalField) {
  const Solution s = solve(coaxial(kBelowOnset, 0), with_sizes(kCoarse));
  EXPECT_TRUE(s.converged);
  EXPECT_EQ(s.iterations, 0);
  EXPECT_EQ(s.V, s.V0);
  EXPECT_EQ(s.surface_charge, s.nominal_charge);
  EXPECT_EQ(*std::max_element(s.n_pos.begin(), s.n_pos.end()), 0.0);
  EXPECT_EQ(*std::max_element(s.n_neg.begin(), s.n_neg.end()), 0.0);
  EXPECT_NEAR(s.far_charge / s.nominal_charge[0], -1.0, 1e-12);  // Gauss, without space charge
}

TEST(CoaxialCorona, BelowOnsetAnEmitterConvergesToNoEmission) {
  // Kaptzov's condition asks for the surface charge at onset only while ions
  // are emitted; a wire marked as an emitter whose surface charge stays below
  // onset with no emission at all (as when the case's own gradient put it
  // just above onset, or another bundle's space charge lowers it) emits
  // nothing, and that is a converged solution: the nominal field.
  const Solution s = solve(coaxial(kBelowOnset, +1), with_sizes(kCoarse));
  EXPECT_TRUE(s.converged) << "after " << s.iterations << " iterations, residual " << s.residual;
  double dV = 0.0, n = 0.0;
  for (std::size_t i = 0; i < s.mesh.size(); ++i) {
    dV = std::max(dV, std::fabs(s.V[i] - s.V0[i]));
    n = std::max({n, s.n_pos[i], s.n_neg[i]});
  }
  EXPECT_LT(dV / kBelowOnset, 1e-6);
  EXPECT_LT(n, 1e3);  // against 1e13 /m3 at 100 kV
  EXPECT_NEAR(s.surface_charge[0] / s.nominal_charge[0], 1.0, 1e-6);
  EXPECT_LT(s.positive.emitted[0], 1e-15);  // [A/m], against 16 uA/m at 100 kV
}

}  // namespace
}  // namespace ionbelt::field
