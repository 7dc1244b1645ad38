// Upwind transport of one ion species on the median dual cells, in a coaxial
// geometry (a wire of radius a inside a grounded cylinder of radius R) where
// the steady density is known: with the charge-free radial field E ~ 1/r the
// flux 2 pi r n mu E is conserved and n stays at its emitted value, for
// either sign of ion and either polarity, or nothing moves when the field
// pushes the ions back; a field with space charge makes n fall as
// 1 / (r E(r)), and second-order face densities come much closer to it than
// first-order ones; recombination at a fixed rate k makes the flux decay as
// exp(-k (r^2 - a^2) / (2 mu C)), and the recombined integral closes the
// balance; ions held on a boundary against the field are not counted as
// leaving; a wind without field carries the inflow density through unchanged;
// a solve prepared on a second thread while another transporter solves, and
// finished with its sink afterwards, gives the one-call solve's numbers (and
// a second finish without a prepare is refused).
// Densities in 1/m3, fluxes per metre of length in 1/(m s).
#include "field/transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "field/alongside.h"
#include "field/fem.h"
#include "field/mesh.h"
#include "field/poisson.h"

namespace ionbelt::field {
namespace {

constexpr double kEps0 = 8.854e-12;  // [F/m]
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMobility = 1.5e-4;  // [m2/(V s)]
constexpr double kN0 = 1e13;          // emitted density [1/m3]

class CoaxialTransport : public ::testing::Test {
 protected:
  static constexpr double a = 0.01, R = 1.0;
  static void SetUpTestSuite() {
    Domain d;
    d.coaxial = true;
    d.cylinders = {{0.0, 0.0, a}};
    d.far_radius = R;
    mesh_ = new Mesh(make_mesh(d, MeshSizes{48, 0.05, 0.04, 1.0, 1.0}));
    fem_ = new Fem(make_fem(*mesh_));
  }
  static void TearDownTestSuite() {
    delete fem_;
    delete mesh_;
  }

  // The FEM potential for `volts` on the wire and a uniform space charge rho
  // [C/m3], and its field per triangle.
  struct Field {
    std::vector<double> V, Ex, Ey;
    double wire_charge = 0.0;  // [C/m]
  };
  static Field field(double volts, double rho = 0.0) {
    const Mesh& m = *mesh_;
    std::vector<double> fixed(m.size(), kNaN), charge(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (m.boundary[i] == 0) {
        fixed[i] = volts;
      } else if (m.boundary[i] == static_cast<int>(Boundary::Far)) {
        fixed[i] = 0.0;
      }
      charge[i] = rho * fem_->cell[i];
    }
    const Poisson poisson(m, *fem_, kEps0, fixed);
    Field f;
    f.V = poisson.solve(charge);
    field_of(m, *fem_, f.V, f.Ex, f.Ey);
    const std::vector<double> q = poisson.boundary_charge(f.V, charge);
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (m.boundary[i] == 0) {
        f.wire_charge += q[i];
      }
    }
    return f;
  }

  // n0 on the nodes of one boundary, NaN elsewhere.
  static std::vector<double> inflow_on(int boundary) {
    std::vector<double> inflow(mesh_->size(), kNaN);
    for (std::size_t i = 0; i < mesh_->size(); ++i) {
      if (mesh_->boundary[i] == boundary) {
        inflow[i] = kN0;
      }
    }
    return inflow;
  }

  static double out_through(int boundary, const Transport& t) {
    double sum = 0.0;
    for (std::size_t i = 0; i < mesh_->size(); ++i) {
      if (mesh_->boundary[i] == boundary) {
        sum += t.boundary_out[i];
      }
    }
    return sum;
  }

  static double radius(std::size_t i) { return std::hypot(mesh_->x[i], mesh_->y[i]); }
  static bool interior(std::size_t i) {
    return mesh_->boundary[i] == static_cast<int>(Boundary::Interior);
  }

  static Mesh* mesh_;
  static Fem* fem_;
};
Mesh* CoaxialTransport::mesh_ = nullptr;
Fem* CoaxialTransport::fem_ = nullptr;

constexpr int kWire = 0;
constexpr int kOuter = static_cast<int>(Boundary::Far);

TEST_F(CoaxialTransport, RadialFieldCarriesTheInflowDensityOrNothing) {
  // The FEM field of a charge-free potential has no net flux out of any
  // interior dual cell (the P1 equations are that flux balance), so a
  // density entering on one cylinder and drifting to the other stays exactly
  // what entered; ions that the field pushes back into their own boundary
  // never get in.
  struct Case {
    const char* name;
    int sign;
    double volts;
    int from;    // the boundary holding n0
    bool moves;  // whether the field carries the ions into the gap
  };
  const Case cases[] = {
      {"positive ions out of a positive wire", +1, 100e3, kWire, true},
      {"negative ions out of a negative wire", -1, -100e3, kWire, true},
      {"negative ions in to a positive wire", -1, 100e3, kOuter, true},
      {"positive ions in to a negative wire", +1, -100e3, kOuter, true},
      {"negative ions held on a positive wire", -1, 100e3, kWire, false},
      {"positive ions held on the outer cylinder", +1, 100e3, kOuter, false},
  };
  const Mesh& m = *mesh_;
  const std::vector<double> no_sink(m.size(), 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Field f = field(c.volts);
    const Transport t = transport(m, *fem_, Species{c.sign, kMobility}, f.Ex, f.Ey, 0.0,
                                  inflow_on(c.from), no_sink, f.V, 1);
    // The flux of mu E through the gap, by Gauss's law from the wire charge.
    const double flux = kN0 * kMobility * std::fabs(f.wire_charge) / kEps0;
    const int to = c.from == kWire ? kOuter : kWire;
    double worst = 0.0;
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (interior(i)) {
        worst = std::max(worst, std::fabs(t.n[i] - (c.moves ? kN0 : 0.0)));
      } else if (m.boundary[i] == to) {
        // A receiving boundary cell passes its ions on with the mean field
        // of its boundary triangles, which for E ~ 1/r is off the surface
        // value by about h / 2r: 8 % at the wire (h = 2 pi a / 48), 2 % at R.
        EXPECT_NEAR(t.n[i] / kN0, c.moves ? 1.0 : 0.0, 0.15) << "node " << i;
      }
    }
    EXPECT_LT(worst / kN0, 1e-9);
    EXPECT_NEAR(out_through(to, t) / flux, c.moves ? 1.0 : 0.0, 1e-9);
    if (c.moves) {
      EXPECT_EQ(out_through(c.from, t), 0.0);  // see IonsHeldAgainstTheField...
    }
    EXPECT_EQ(t.recombined, 0.0);
    ASSERT_EQ(t.emitted.size(), 1u);
    // Only the wire counts as an emitter; what it sends out reaches the outer cylinder.
    EXPECT_NEAR(t.emitted[0] / flux, c.from == kWire && c.moves ? 1.0 : 0.0, 1e-9);
    // Swept in the order of the potential, Gauss-Seidel needs a handful of
    // sweeps (12 here); in the reverse order it needs about ten times more.
    EXPECT_LE(t.sweeps, 30);
  }
}

TEST_F(CoaxialTransport, IonsHeldAgainstTheFieldAreNotCountedAsLeaving) {
  // Negative ions held at n0 on a positive wire: the field drives them back
  // into the wire, none enters the gap and none is emitted. The held nodes'
  // cells are boundary values, not part of the balance, so nothing may be
  // counted as leaving through the domain boundary either: the solver's
  // balance adds boundary_out over all nodes as the current collected.
  const Mesh& m = *mesh_;
  const Field f = field(100e3);
  const Transport t = transport(m, *fem_, Species{-1, kMobility}, f.Ex, f.Ey, 0.0, inflow_on(kWire),
                                std::vector<double>(m.size(), 0.0), f.V, 1);
  EXPECT_EQ(t.emitted[0], 0.0);
  double out = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (interior(i)) {
      ASSERT_EQ(t.n[i], 0.0) << "node " << i;
    }
    out += t.boundary_out[i];
  }
  EXPECT_EQ(out, 0.0) << "against an emitted flux of " << t.emitted[0] << " /(m s) and a flux of "
                      << kN0 * kMobility * f.wire_charge / kEps0
                      << " /(m s) for n0 drifting through the gap";
}

TEST_F(CoaxialTransport, SpaceChargeFieldThinsTheDensityAsOneOverRE) {
  // E(r) = rho r / (2 eps0) - A / r, mostly the space charge's own field
  // at R, where r E(r) is 13 times its value at the wire; the flux
  // 2 pi r n mu E is conserved, so n(r) = n0 a E(a) / (r E(r)).
  const double V = 100e3, rho = 2e-6;
  const double A = (V + rho * (a * a - R * R) / (4.0 * kEps0)) / std::log(a / R);
  const auto rE = [&](double r) { return rho * r * r / (2.0 * kEps0) - A; };
  const Mesh& m = *mesh_;
  const Field f = field(V, rho);
  const Transport t = transport(m, *fem_, Species{+1, kMobility}, f.Ex, f.Ey, 0.0, inflow_on(kWire),
                                std::vector<double>(m.size(), 0.0), f.V, 1);
  double worst = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (interior(i)) {
      const double exact = kN0 * rE(a) / rE(radius(i));
      worst = std::max(worst, std::fabs(t.n[i] - exact) / exact);
    }
  }
  // First-order upwinding: 4.6 % at worst (near R, where n falls fastest),
  // and half that with sizes halved.
  EXPECT_LT(worst, 0.07);
  // All that leaves the wire reaches the outer cylinder.
  EXPECT_NEAR(out_through(kOuter, t) / t.emitted[0], 1.0, 1e-9);
  // The wire's dual cells hold the field lines of its surface charge and of
  // their own space charge.
  double inside = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (m.boundary[i] == kWire) {
      inside += rho * fem_->cell[i];
    }
  }
  EXPECT_NEAR(t.emitted[0] / (kN0 * kMobility * (f.wire_charge + inside) / kEps0), 1.0, 1e-9);
}

TEST_F(CoaxialTransport, SecondOrderFaceDensitiesConvergeOnTheExactDensity) {
  // The same flow with face densities extrapolated from the previous
  // density, repeated until it stands still: the error of first-order
  // upwinding drops to a fraction, and the flux still balances exactly.
  const double V = 100e3, rho = 2e-6;
  const double A = (V + rho * (a * a - R * R) / (4.0 * kEps0)) / std::log(a / R);
  const auto rE = [&](double r) { return rho * r * r / (2.0 * kEps0) - A; };
  const Mesh& m = *mesh_;
  const Field f = field(V, rho);
  const std::vector<double> none(m.size(), 0.0);
  const auto error = [&](const Transport& t) {
    double worst = 0.0;
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (interior(i)) {
        const double exact = kN0 * rE(a) / rE(radius(i));
        worst = std::max(worst, std::fabs(t.n[i] - exact) / exact);
      }
    }
    return worst;
  };
  Transport t = transport(m, *fem_, Species{+1, kMobility}, f.Ex, f.Ey, 0.0, inflow_on(kWire),
                          none, f.V, 1);
  const double first_order = error(t);
  double change = 0.0;
  for (int k = 0; k < 30; ++k) {
    const std::vector<double> previous = t.n;
    t = transport(m, *fem_, Species{+1, kMobility}, f.Ex, f.Ey, 0.0, inflow_on(kWire), none, f.V,
                  1, &previous, true);
    change = 0.0;
    for (std::size_t i = 0; i < m.size(); ++i) {
      change = std::max(change, std::fabs(t.n[i] - previous[i]) / kN0);
    }
  }
  EXPECT_LT(change, 1e-8);
  EXPECT_GT(first_order, 0.03);
  EXPECT_LT(error(t), 0.2 * first_order) << first_order;  // 0.5 % against 4.6 %
  EXPECT_NEAR(out_through(kOuter, t) / t.emitted[0], 1.0, 1e-9);
}

TEST_F(CoaxialTransport, RecombinationDecaysTheFluxAndClosesTheBalance) {
  // Against a fixed opposite density n_other with R n_other = k, the flux
  // 2 pi mu C n (C = V / ln(R/a), E = C / r) decays by exp(-k (r^2 - a^2) /
  // (2 mu C)): here to 30 % at the outer cylinder.
  const double V = 100e3;
  const double C = V / std::log(R / a);
  const double k = 2.0 * kMobility * C * std::log(1.0 / 0.3) / (R * R - a * a);  // [1/s]
  const std::vector<double> sink(mesh_->size(), k);  // 2.2e-12 m3/s x 3.6e12 /m3
  const Mesh& m = *mesh_;
  const Field f = field(V);
  const Transport t =
      transport(m, *fem_, Species{+1, kMobility}, f.Ex, f.Ey, 0.0, inflow_on(kWire), sink, f.V, 1);
  const auto exact = [&](double r) {
    return kN0 * std::exp(-k * (r * r - a * a) / (2.0 * kMobility * C));
  };
  double worst = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (interior(i)) {
      worst = std::max(worst, std::fabs(t.n[i] - exact(radius(i))) / kN0);
    }
  }
  EXPECT_LT(worst, 0.02);
  // What leaves the wire either recombines or reaches the outer cylinder.
  const double out = out_through(kOuter, t);
  EXPECT_NEAR((out + t.recombined) / t.emitted[0], 1.0, 1e-9);
  EXPECT_NEAR(out / t.emitted[0], 0.3, 0.015);
}

TEST_F(CoaxialTransport, WindWithoutFieldCarriesTheInflowDensityUnchanged) {
  // A uniform wind through the annulus, the wire an obstacle: every
  // boundary node where the wind enters the domain holds n0 (the upwind half
  // of the outer cylinder and the downwind side of the wire); the density
  // everywhere else is n0, and leaves where the wind leaves.
  const Mesh& m = *mesh_;
  const std::vector<double> zero(m.triangles.size(), 0.0);
  for (const double w : {3.0, -1.5}) {  // [m/s]
    SCOPED_TRACE(w);
    std::vector<double> inflow(m.size(), kNaN);
    for (const BoundaryFace& face : fem_->boundary_faces) {
      if (w * face.nx < 0.0) {
        inflow[face.node] = kN0;
      }
    }
    // The sweep order follows a potential that falls downwind.
    std::vector<double> V(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
      V[i] = -w * m.x[i];
    }
    const Transport t = transport(m, *fem_, Species{+1, kMobility}, zero, zero, w, inflow,
                                  std::vector<double>(m.size(), 0.0), V, 1);
    double worst = 0.0;
    std::size_t free = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (std::isnan(inflow[i])) {
        worst = std::max(worst, std::fabs(t.n[i] - kN0));
        ++free;
      }
    }
    EXPECT_GT(free, m.size() / 2);
    EXPECT_LT(worst / kN0, 1e-9);
    // Out of the free cells through the boundary faces the wind leaves by:
    // n0 |w| times their height across the wind, 2 R for the outer cylinder
    // and 2 a for the wire, less the outflow halves of the held nodes where
    // the boundary turns parallel to the wind (about (h / R)^2 / 4 = 4e-4).
    double out = 0.0;
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (std::isnan(inflow[i])) {
        out += t.boundary_out[i];
      }
    }
    EXPECT_NEAR(out / (kN0 * std::fabs(w) * 2.0 * (R + a)), 1.0, 1e-3);
    EXPECT_LE(t.sweeps, 30);
  }
}

TEST_F(CoaxialTransport, ASolvePreparedOnAnotherThreadIsTheOneCallSolve) {
  // Both polarities of ion against a space charge, with recombination and
  // second-order faces started from an earlier density, twice in a row (the
  // second call keeps the first call's sweep order): the negative species is
  // prepared on a second thread while the positive one is solved, and
  // finished with a sink taken from the positive result, as the coupled
  // iteration does; each must be the one-call solve exactly.
  const Mesh& m = *mesh_;
  const Field pos_field = field(100e3, 2e-6), neg_field = field(-100e3, -2e-6);
  const std::vector<double> inflow = inflow_on(kWire);
  const std::vector<double> start(m.size(), 0.5 * kN0);
  Transporter pos(m, *fem_, 1), neg(m, *fem_, 1), pos_one(m, *fem_, 1), neg_one(m, *fem_, 1);
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    const Species positive{+1, kMobility}, negative{-1, 1.2 * kMobility};
    const std::vector<double> sink_pos(m.size(), 40.0);  // [1/s]
    Transport p;
    {
      Alongside prepared([&] {
        neg.prepare(negative, neg_field.Ex, neg_field.Ey, 0.0, inflow, neg_field.V, &start, true);
      });
      p = pos.solve(positive, pos_field.Ex, pos_field.Ey, 0.0, inflow, sink_pos, pos_field.V,
                    &start, true);
      prepared.wait();
    }
    std::vector<double> sink_neg(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
      sink_neg[i] = 1e-12 * p.n[i];
    }
    const Transport n = neg.finish(sink_neg);
    EXPECT_THROW(neg.finish(sink_neg), std::logic_error);  // one finish per prepare
    const Transport p_one = pos_one.solve(positive, pos_field.Ex, pos_field.Ey, 0.0, inflow,
                                          sink_pos, pos_field.V, &start, true);
    const Transport n_one = neg_one.solve(negative, neg_field.Ex, neg_field.Ey, 0.0, inflow,
                                          sink_neg, neg_field.V, &start, true);
    EXPECT_EQ(p.n, p_one.n);
    EXPECT_EQ(n.n, n_one.n);
    EXPECT_EQ(n.boundary_out, n_one.boundary_out);
    EXPECT_EQ(n.emitted, n_one.emitted);
    EXPECT_EQ(n.recombined, n_one.recombined);
    EXPECT_EQ(n.sweeps, n_one.sweeps);
    EXPECT_GT(n.recombined, 0.0);
  }
}

}  // namespace
}  // namespace ionbelt::field
