// The P1 Poisson solver and its boundary charges against exact solutions:
// coaxial cylinders without charge (logarithmic potential, wire charge
// 2 pi eps0 V / ln(R/a)); the same annulus filled with a uniform space
// charge (the 1-D radial solution, and Gauss's law closing to round-off);
// a cylinder above ground, whose ground field taken from the ground nodes'
// boundary charges matches the image line charges, with the far boundary
// grounded (images in the far circle too) or open (a Robin condition that
// the pair's dipole field meets). SI units throughout.
#include "field/poisson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <utility>
#include <vector>

#include "field/fem.h"
#include "field/mesh.h"

namespace ionbelt::field {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEps0 = 8.854e-12;  // [F/m]
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The potential fixed at `volts` on the conductor nodes and 0 on the ground
// and, unless it is open, on the far boundary; NaN (free) elsewhere.
std::vector<double> fixed_potentials(const Mesh& m, double volts, bool far_fixed = true) {
  std::vector<double> fixed(m.size(), kNaN);
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (m.boundary[i] >= 0) {
      fixed[i] = volts;
    } else if (m.boundary[i] == static_cast<int>(Boundary::Ground) ||
               (m.boundary[i] == static_cast<int>(Boundary::Far) && far_fixed)) {
      fixed[i] = 0.0;
    }
  }
  return fixed;
}

// Sums of the boundary charges on the conductor and on the far boundary [C/m].
struct Charges {
  double wire = 0.0, far = 0.0;
};
Charges charges_of(const Mesh& m, const std::vector<double>& q) {
  Charges c;
  for (std::size_t i = 0; i < m.size(); ++i) {
    if (m.boundary[i] >= 0) {
      c.wire += q[i];
    } else if (m.boundary[i] == static_cast<int>(Boundary::Far)) {
      c.far += q[i];
    } else if (m.boundary[i] == static_cast<int>(Boundary::Interior)) {
      EXPECT_EQ(q[i], 0.0) << "free node " << i << " has a boundary charge";
    }
  }
  return c;
}

// A wire of radius a = 1 cm at 100 kV inside a grounded cylinder of R = 1 m.
class Coaxial : public ::testing::Test {
 protected:
  static constexpr double a = 0.01, R = 1.0, V = 100e3;
  static void SetUpTestSuite() {
    Domain d;
    d.coaxial = true;
    d.cylinders = {{0.0, 0.0, a}};
    d.far_radius = R;
    mesh_ = new Mesh(make_mesh(d, MeshSizes{64, 0.04, 0.05, 1.0, 1.0}));
    fem_ = new Fem(make_fem(*mesh_));
  }
  static void TearDownTestSuite() {
    delete fem_;
    delete mesh_;
  }
  static double radius(std::size_t i) { return std::hypot(mesh_->x[i], mesh_->y[i]); }
  static Mesh* mesh_;
  static Fem* fem_;
};
Mesh* Coaxial::mesh_ = nullptr;
Fem* Coaxial::fem_ = nullptr;

TEST_F(Coaxial, ChargeFreePotentialIsLogarithmic) {
  const Mesh& m = *mesh_;
  const Poisson poisson(m, *fem_, kEps0, fixed_potentials(m, V));
  const std::vector<double> none(m.size(), 0.0);
  const std::vector<double> U = poisson.solve(none);
  double worst = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    const double exact = V * std::log(R / radius(i)) / std::log(R / a);
    worst = std::max(worst, std::fabs(U[i] - exact));
  }
  EXPECT_LT(worst / V, 1e-3);

  const Charges q = charges_of(m, poisson.boundary_charge(U, none));
  const double exact = 2.0 * kPi * kEps0 * V / std::log(R / a);
  EXPECT_NEAR(q.wire / exact, 1.0, 1e-3);
  // Every field line from the wire ends on the outer cylinder.
  EXPECT_NEAR(q.far / q.wire, -1.0, 1e-12);
}

TEST_F(Coaxial, UniformSpaceChargeMatchesTheRadialSolution) {
  const Mesh& m = *mesh_;
  const Fem& fem = *fem_;
  // rho R^2 / (4 eps0) = 56 kV: the space charge weighs as much as the
  // voltage, and the field at R is mostly its own.
  const double rho = 2e-6;  // [C/m3]
  // V(r) = -rho r^2 / (4 eps0) + A ln(r) + B with V(a) = V, V(R) = 0.
  const double A = (V + rho * (a * a - R * R) / (4.0 * kEps0)) / std::log(a / R);
  const double B = rho * R * R / (4.0 * kEps0) - A * std::log(R);
  const auto exact = [&](double r) { return -rho * r * r / (4.0 * kEps0) + A * std::log(r) + B; };
  const auto field = [&](double r) { return rho * r / (2.0 * kEps0) - A / r; };  // E_r [V/m]

  const Poisson poisson(m, fem, kEps0, fixed_potentials(m, V));
  // The charge of each node's basis function for a uniform density: rho
  // times its dual cell (a third of each triangle around it).
  std::vector<double> charge(m.size());
  double total = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    charge[i] = rho * fem.cell[i];
    total += charge[i];
  }
  const std::vector<double> U = poisson.solve(charge);
  double worst = 0.0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    worst = std::max(worst, std::fabs(U[i] - exact(radius(i))));
  }
  EXPECT_LT(worst / V, 1e-3);

  const Charges q = charges_of(m, poisson.boundary_charge(U, charge));
  // The wire charge is the voltage's 1.2 uC/m less the space charge's
  // 0.68 uC/m: its relative error is twice that without charge.
  EXPECT_NEAR(q.wire / (2.0 * kPi * a * kEps0 * field(a)), 1.0, 2e-3);
  EXPECT_NEAR(q.far / (-2.0 * kPi * R * kEps0 * field(R)), 1.0, 1e-3);
  // Gauss: the boundary charges hold the space charge's field lines.
  EXPECT_NEAR((q.wire + q.far + total) / total, 0.0, 1e-12);
}

// Line charges lambda_k [C/m] at z_k = x_k + i y_k [m].
using Lines = std::vector<std::pair<double, std::complex<double>>>;

// Their field at the ground (down positive) [V/m].
double ground_field(double x, const Lines& lines) {
  double Ey = 0.0;
  for (const auto& [lambda, z] : lines) {
    const std::complex<double> d = std::complex<double>(x, 0.0) - z;
    Ey += lambda / (2.0 * kPi * kEps0) * d.imag() / std::norm(d);
  }
  return -Ey;
}

// The potential of the line charges at a point [V].
double potential(std::complex<double> p, const Lines& lines) {
  double v = 0.0;
  for (const auto& [lambda, z] : lines) {
    v -= lambda / (2.0 * kPi * kEps0) * std::log(std::abs(p - z));
  }
  return v;
}

TEST(CylinderAboveGround, GroundFieldIsThatOfTheImageCharges) {
  // A 2 cm cylinder at 250 kV, 12 m up and 2.5 m off the axis of a far
  // half circle of 120 m; default sizes.
  const double a = 0.02, xc = 2.5, h = 12.0, V = 250e3, R = 120.0;
  Domain d;
  d.cylinders = {{xc, h, a}};
  d.ground_x = {-15.0, -6.0, 0.0, 2.5, 9.0, 20.0};
  d.far_radius = R;
  const Mesh m = make_mesh(d, MeshSizes{});
  const Fem fem = make_fem(m);
  const std::vector<double> none(m.size(), 0.0);

  // The cylinder with the ground is a line charge lambda at sqrt(h^2 - a^2)
  // above ground and its image below.
  const std::complex<double> z(xc, std::sqrt(h * h - a * a));
  const Lines pair = {{1.0, z}, {-1.0, std::conj(z)}};
  // A grounded far circle adds their images in it (at R^2 z / |z|^2, with
  // opposite charges), which keep the far circle at 0 and lower the ground
  // field by about (h / R)^2 = 1 %. An open far boundary (dV/dn = -V / R,
  // met by the pair's dipole field) needs no images.
  const double s = R * R / std::norm(z);
  const Lines with_far = {{1.0, z}, {-1.0, std::conj(z)}, {-1.0, s * z}, {1.0, s * std::conj(z)}};
  struct Case {
    const char* name;
    bool far_fixed;
    const Lines& unit;  // the line charges per unit lambda
  };
  for (const Case& c :
       {Case{"far boundary at 0 V", true, with_far}, Case{"open far boundary", false, pair}}) {
    SCOPED_TRACE(c.name);
    const Poisson poisson(m, fem, kEps0, fixed_potentials(m, V, c.far_fixed),
                          c.far_fixed ? 0.0 : R);
    const std::vector<double> U = poisson.solve(none);
    const std::vector<double> q = poisson.boundary_charge(U, none);
    // lambda for V on the cylinder (the far images hardly vary across it).
    const double lambda = V / potential(std::complex<double>(xc, h + a), c.unit);
    Lines lines = c.unit;
    for (auto& line : lines) {
      line.first *= lambda;
    }
    double Q = 0.0;
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (m.boundary[i] == 0) {
        Q += q[i];
      }
    }
    EXPECT_NEAR(Q / lambda, 1.0, 2e-3);
    for (std::size_t k = 0; k < d.ground_x.size(); ++k) {
      const double x = d.ground_x[k];
      SCOPED_TRACE(x);
      const auto g = static_cast<std::size_t>(m.ground_nodes[k]);
      // Down positive, from the ground node's share of the (negative) induced charge.
      const double E = -q[g] / (kEps0 * fem.ground_length[g]);
      EXPECT_NEAR(E / ground_field(x, lines), 1.0, 5e-3);
    }
  }
}

}  // namespace
}  // namespace ionbelt::field
