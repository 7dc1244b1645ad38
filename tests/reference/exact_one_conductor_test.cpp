// Checks of the exact one-conductor ion flow, and of the program against it.
//
// The reference's closed forms (bipolar coordinates) are checked against the
// flux line drawn from its geometry alone: the circle through the charge, its
// image and the ground point, parametrised by the angle about its centre, with
// the nominal field 2 CK Q h / (r1 r2) from the distances and tau, the voltage
// integral and the transit time by direct quadrature along it. Then the limits
// (onset, x0 -> 0) and the quadrature's own convergence. Last, the program's
// traced solution for the 400 kV, 30 mm, 10 m conductor converges to the
// exact one at first order in the increment.
#include "exact_one_conductor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/compute.h"
#include "input/case_reader.h"

namespace ionbelt::exact {
namespace {

const Conductor kLine{10.0, 30.0, 400.0, 15000.0, 1.5e-4};  // heavy corona: k = 0.405
const std::vector<double> kGround = {0.0, 1.0, 5.0, 10.0, 20.0, 30.0, 60.0};  // x0 [m]

double relative(double value, double expected) { return std::fabs(value / expected - 1.0); }

// The flux line of ground point x0 from its geometry: for x0 > 0 the circle
// with centre (c, 0) and radius R through (0, h), (0, -h) and (x0, 0), by the
// angle p about the centre from the ground point; for x0 = 0 the vertical
// segment, by the height p. `end` is the parameter where r1 = a.
struct Path {
  Path(const Conductor& cond, double x0) : h(cond.h_m), x0(x0) {
    const double a = equivalent_radius(cond);
    if (x0 == 0.0) {
      end = h - a;
      return;
    }
    c = (x0 * x0 - h * h) / (2.0 * x0);
    R = (x0 * x0 + h * h) / (2.0 * x0);
    end = std::atan2(h, -c) - 2.0 * std::asin(a / (2.0 * R));  // chord a to the charge
  }
  double x(double p) const { return x0 == 0.0 ? 0.0 : c + R * std::cos(p); }
  double y(double p) const { return x0 == 0.0 ? p : R * std::sin(p); }
  double ds(double) const { return x0 == 0.0 ? 1.0 : R; }  // arc length per unit p
  double param(double px, double py) const { return x0 == 0.0 ? py : std::atan2(py, px - c); }
  double on_path(double px, double py) const {  // 0 on the path [m]
    return x0 == 0.0 ? px : std::hypot(px - c, py) - R;
  }

  double h, x0, c = 0.0, R = 0.0, end = 0.0;
};

// The nominal field of the charge and its image at (x, y) [V/m].
double field_at(const Conductor& cond, double x, double y) {
  const double h = cond.h_m;
  return 2.0 * kCK * line_charge(cond) * h / (std::hypot(x, y - h) * std::hypot(x, y + h));
}

// tau at parameter p by quadrature of ds / E0 up to the surface [m2/V].
double tau_along(const Conductor& cond, const Path& path, double p) {
  return integrate([&](double u) { return path.ds(u) / field_at(cond, path.x(u), path.y(u)); }, p,
                   path.end, 1e-13);
}

TEST(ExactIntegrator, KnownIntegrals) {
  struct Case {
    const char* name;
    std::function<double(double)> f;
    double a, b, value;
  };
  const Case cases[] = {
      {"exp", [](double x) { return std::exp(x); }, 0.0, 1.0, std::exp(1.0) - 1.0},
      {"sin", [](double x) { return std::sin(x); }, 0.0, std::acos(-1.0), 2.0},
      {"peak at the end", [](double x) { return 1.0 / (x + 1e-3); }, 0.0, 1.0, std::log(1001.0)},
      {"sqrt cusp", [](double x) { return std::sqrt(x); }, 0.0, 1.0, 2.0 / 3.0},
      {"reversed", [](double x) { return x * x; }, 2.0, 0.0, -8.0 / 3.0},
  };
  for (const Case& c : cases) {
    EXPECT_LT(relative(integrate(c.f, c.a, c.b, 1e-13), c.value), 1e-12) << c.name;
  }
}

TEST(ExactOneConductor, NominalGroundFieldIsThatOfChargeAndImage) {
  for (const double h : {10.0, 25.0}) {
    Conductor cond = kLine;
    cond.h_m = h;
    const double CKQ = kCK * line_charge(cond);
    for (const double x0 : kGround) {
      const double expected = 2.0 * CKQ * h / (x0 * x0 + h * h) / 1000.0;
      EXPECT_LT(relative(one_conductor(cond, x0).ENOM, expected), 1e-14) << h << " " << x0;
    }
  }
}

// The bipolar line runs along the circle from the ground point to the
// equivalent surface, with the nominal field of the distances.
TEST(ExactOneConductor, LineFollowsTheFluxCircle) {
  const double a = equivalent_radius(kLine);
  for (const double x0 : kGround) {
    const FluxCircle line(kLine, x0);
    const Path path(kLine, x0);
    EXPECT_NEAR(line.x(0.0), x0, 1e-12 * kLine.h_m) << x0;
    EXPECT_NEAR(line.y(0.0), 0.0, 1e-12 * kLine.h_m) << x0;
    const double xa = line.x(line.eta_surface), ya = line.y(line.eta_surface);
    EXPECT_NEAR(std::hypot(xa, ya - kLine.h_m), a, 1e-12) << x0;
    EXPECT_NEAR(path.param(xa, ya), path.end, 1e-10) << x0;
    for (int i = 0; i <= 20; ++i) {
      const double eta = line.eta_surface * i / 20.0;
      const double x = line.x(eta), y = line.y(eta);
      EXPECT_NEAR(path.on_path(x, y), 0.0, 1e-12 * std::max(kLine.h_m, x0)) << x0 << " " << eta;
      EXPECT_LT(relative(line.E0(eta), field_at(kLine, x, y)), 1e-11) << x0 << " " << eta;
    }
  }
}

TEST(ExactOneConductor, TauMatchesQuadratureAlongTheCircle) {
  for (const double x0 : kGround) {
    const FluxCircle line(kLine, x0);
    const Path path(kLine, x0);
    const double tau_g = line.tau(0.0);
    for (int i = 0; i <= 20; ++i) {
      const double eta = line.eta_surface * i / 20.0;
      const double p = path.param(line.x(eta), line.y(eta));
      EXPECT_NEAR(line.tau(eta), tau_along(kLine, path, p), 1e-11 * tau_g) << x0 << " " << eta;
    }
  }
}

// The field with space charge, integrated along the circle by a quadrature of
// its own (tau included), gives the conductor voltage; its transit time and
// ground field are the reference's; and it falls to k E0 at the surface.
TEST(ExactOneConductor, SolutionMeetsTheVoltageAlongTheCircle) {
  const double mu = kLine.mobility;
  for (const double x0 : kGround) {
    const GroundResult r = one_conductor(kLine, x0);
    const FluxCircle line(kLine, x0);
    const Path path(kLine, x0);
    const double beta = 2.0 * r.rho_b / (line.k * kEps0);
    const auto field = [&](double p) {
      const double E0 = field_at(kLine, path.x(p), path.y(p));
      return E0 * line.k * std::sqrt(1.0 + beta * tau_along(kLine, path, p));
    };
    const double voltage =
        integrate([&](double p) { return field(p) * path.ds(p); }, 0.0, path.end, 1e-12);
    EXPECT_LT(relative(voltage, 1000.0 * kLine.kv), 1e-9) << x0;
    const double transit =
        integrate([&](double p) { return path.ds(p) / (mu * field(p)); }, 0.0, path.end, 1e-12);
    EXPECT_LT(relative(r.TTR, transit), 1e-9) << x0;
    EXPECT_LT(relative(r.EENH, field(0.0) / 1000.0), 1e-12) << x0;
    EXPECT_LT(relative(line.E(line.eta_surface) / line.E0(line.eta_surface), line.k), 1e-14) << x0;
  }
}

TEST(ExactOneConductor, TighterQuadratureChangesNothing) {
  for (const double x0 : kGround) {
    const GroundResult r = one_conductor(kLine, x0);
    const GroundResult fine = one_conductor(kLine, x0, {VoltageCondition::Applied, 1e-15});
    EXPECT_LT(relative(r.EENH, fine.EENH), 1e-12) << x0;
    EXPECT_LT(relative(r.CURG, fine.CURG), 1e-12) << x0;
    EXPECT_LT(relative(r.IONG, fine.IONG), 1e-12) << x0;
    EXPECT_LT(relative(r.TTR, fine.TTR), 1e-12) << x0;
    EXPECT_LT(relative(r.rho_b, fine.rho_b), 1e-12) << x0;
  }
}

// The vertical line is the limit of the circles as x0 -> 0.
TEST(ExactOneConductor, VerticalLineIsTheLimitOfCircles) {
  const GroundResult v = one_conductor(kLine, 0.0);
  for (const double x0 : {1e-9, 1e-6}) {
    const GroundResult r = one_conductor(kLine, x0);
    EXPECT_LT(relative(r.ENOM, v.ENOM), 1e-11) << x0;
    EXPECT_LT(relative(r.EENH, v.EENH), 1e-11) << x0;
    EXPECT_LT(relative(r.CURG, v.CURG), 1e-11) << x0;
    EXPECT_LT(relative(r.TTR, v.TTR), 1e-11) << x0;
  }
}

// At onset the space charge vanishes: exactly with the nominal voltage
// condition (the ground field then stays within about 20 (1 - k) of nominal);
// with the conductor voltage only as far as the nominal integral's miss of it
// allows. That miss, 1e-4 of V, takes a density that raises (x0 < h) or lowers
// (x0 > h, where it turns negative) the ground field by up to about 0.2 %.
TEST(ExactOneConductor, SpaceChargeVanishesAtOnset) {
  const double heavy = one_conductor(kLine, 0.0).rho_b;
  Conductor onset = kLine;
  for (const double x0 : {0.0, 5.0, 30.0}) {
    onset.eon_v_per_cm = surface_gradient(kLine) * (1.0 - 1e-9);
    const GroundResult nominal = one_conductor(onset, x0, {VoltageCondition::Nominal, 1e-13});
    EXPECT_LT(relative(nominal.EENH, nominal.ENOM), 1e-7) << x0;
    EXPECT_LT(std::fabs(nominal.rho_b), 1e-7 * heavy) << x0;
    const GroundResult applied = one_conductor(onset, x0);
    EXPECT_LT(relative(applied.EENH, applied.ENOM), 3e-3) << x0;
    EXPECT_LT(std::fabs(applied.rho_b), 1e-2 * heavy) << x0;

    onset.eon_v_per_cm = surface_gradient(kLine) * (1.0 + 1e-9);  // no corona
    const GroundResult none = one_conductor(onset, x0);
    EXPECT_EQ(none.EENH, none.ENOM) << x0;
    EXPECT_EQ(none.CURG, 0.0) << x0;
    EXPECT_EQ(none.rho_b, 0.0) << x0;
  }
}

// The program on the same conductor, ground points 0, 5, ..., 30 m.
std::vector<PointResult> program(const std::string& increment, const Numerics& numerics) {
  std::istringstream in("ONE CONDUCTOR\nEXACT SOLUTION CHECK\nM\n15 1.5 15 1.8\n0 30 5\n" +
                        increment + "\nPOS 0 10 1 30 0 400\n");
  const CaseReading reading = read_case(in);
  EXPECT_EQ(reading.IERR, 0);
  ComputeOptions options;
  options.numerics = numerics;
  return compute_case(reading.area, options).points;
}

struct Errors {
  double ENOM, EENH, CURG, IONG;  // relative, signed
};

std::vector<Errors> errors(const std::string& increment, const Numerics& numerics) {
  std::vector<Errors> e;
  for (const PointResult& p : program(increment, numerics)) {
    EXPECT_EQ(p.status, PointStatus::Ok) << p.x_m;
    const GroundResult r = one_conductor(kLine, p.x_m);
    e.push_back({p.ENOM / r.ENOM - 1.0, p.EENH / r.EENH - 1.0, p.CURG / r.CURG - 1.0,
                 p.IONG / r.IONG - 1.0});
  }
  return e;
}

Numerics long_lines() {
  Numerics n;
  n.max_steps = 200000;
  return n;
}

// With the voltage iteration run to 1e-6, what remains is the error of the
// traced line, first order in the increment: about -0.14 % in field and
// -0.29 % in current at 0.01 m, half that at 0.005 m.
TEST(ProgramAgainstExact, ConvergesAtFirstOrderInTheIncrement) {
  Numerics tight = long_lines();
  tight.ratio_low = 1.0f - 1e-6f;
  tight.ratio_high = 1.0f + 1e-6f;
  tight.max_passes = 1000;
  const std::vector<Errors> coarse = errors("0.01", tight);
  const std::vector<Errors> fine = errors("0.005", tight);
  ASSERT_EQ(coarse.size(), 7u);
  ASSERT_EQ(fine.size(), coarse.size());
  for (std::size_t i = 0; i < coarse.size(); ++i) {
    const Errors& c = coarse[i];
    const Errors& f = fine[i];
    EXPECT_LT(std::fabs(c.ENOM), 1e-5) << i;
    EXPECT_LT(std::fabs(c.EENH), 2.5e-3) << i;
    EXPECT_LT(std::fabs(c.CURG), 5e-3) << i;
    EXPECT_LT(std::fabs(c.IONG), 3e-3) << i;
    const std::pair<const char*, double> ratios[] = {
        {"EENH", f.EENH / c.EENH}, {"CURG", f.CURG / c.CURG}, {"IONG", f.IONG / c.IONG}};
    for (const auto& [name, ratio] : ratios) {
      EXPECT_GT(ratio, 0.35) << name << " " << i;
      EXPECT_LT(ratio, 0.65) << name << " " << i;
    }
  }
}

// With the program's own convergence band (0.05 % in voltage), which adds a
// one-sided error of up to about 0.07 % in field: within 0.4 % in field and
// 0.8 % in current at 0.01 m, and closer at 0.005 m.
TEST(ProgramAgainstExact, WithinTenthsOfAPercentWithItsOwnIteration) {
  const std::vector<Errors> coarse = errors("0.01", long_lines());
  const std::vector<Errors> fine = errors("0.005", long_lines());
  ASSERT_EQ(fine.size(), coarse.size());
  for (std::size_t i = 0; i < coarse.size(); ++i) {
    EXPECT_LT(std::fabs(coarse[i].EENH), 4e-3) << i;
    EXPECT_LT(std::fabs(coarse[i].CURG), 8e-3) << i;
    EXPECT_LT(std::fabs(fine[i].EENH), std::fabs(coarse[i].EENH)) << i;
    EXPECT_LT(std::fabs(fine[i].CURG), std::fabs(coarse[i].CURG)) << i;
  }
}

}  // namespace
}  // namespace ionbelt::exact
