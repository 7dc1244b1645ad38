// The exact one-conductor ion flow; see exact_one_conductor.h.
//
// Bipolar coordinates (eta, xi) around the charge at (0, h) and its image:
//   x = h sin(xi) / D,  y = h sinh(eta) / D,  D = cosh(eta) - cos(xi),
// eta = ln(r2 / r1) and xi constant along each flux circle. The ground point
// (x0, 0) has eta = 0 and cot(xi / 2) = x0 / h; with s = sin(xi / 2) and
// q = cos(xi / 2), D = 2 (sinh^2(eta / 2) + s^2). Along the line
//   ds = h d(eta) / D,  E0 = CK Q D / h,  so  E0 ds = CK Q d(eta),
//   tau(eta) = (h^2 / (CK Q)) x integral of d(eta) / D^2 up to the surface
//            = (h^2 / (2 CK Q)) (I(t_a) - I(t)),  t = tanh(eta / 2),
// with I(t) the integral of (1 - u^2) / (s^2 + q^2 u^2)^2 from 0 to t. The
// surface r1 = a is at e^eta = cos(xi) + sqrt(4 h^2 / a^2 - sin^2(xi)).
#include "exact_one_conductor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace ionbelt::exact {
namespace {

// atan(z) / z, 1 at z = 0.
double atan_ratio(double z) { return z == 0.0 ? 1.0 : std::atan(z) / z; }

// (atan(z) - z / (1 + z^2)) / z^3, by its series where the difference cancels.
double atan_defect(double z) {
  const double z2 = z * z;
  if (z2 < 0.01) {
    // sum over n >= 1 of (-1)^(n+1) 2n / (2n + 1) z^(2n - 2); 16 terms reach 1e-32
    double sum = 0.0;
    double power = 1.0;
    for (int n = 1; n <= 16; ++n) {
      sum += (n % 2 == 1 ? 1.0 : -1.0) * 2.0 * n / (2.0 * n + 1.0) * power;
      power *= z2;
    }
    return sum;
  }
  return (std::atan(z) - z / (1.0 + z2)) / (z2 * z);
}

// One 7-15 point Gauss-Kronrod panel: the Kronrod value, and its difference
// from the Gauss value in `error`.
double kronrod15(const std::function<double(double)>& f, double a, double b, double& error) {
  static const double xk[8] = {
      0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
      0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
      0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
      0.207784955007898467600689403773245, 0.0};
  static const double wk[8] = {
      0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
      0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
      0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
      0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
  static const double wg[4] = {
      0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
      0.381830050505118944950369775488975, 0.417959183673469387755102040816327};
  const double mid = 0.5 * (a + b);
  const double half = 0.5 * (b - a);
  const double centre = f(mid);
  double kronrod = wk[7] * centre;
  double gauss = wg[3] * centre;
  for (int i = 0; i < 7; ++i) {
    const double pair = f(mid - half * xk[i]) + f(mid + half * xk[i]);
    kronrod += wk[i] * pair;
    if (i % 2 == 1) {
      gauss += wg[i / 2] * pair;
    }
  }
  error = std::fabs((kronrod - gauss) * half);
  return kronrod * half;
}

// A panel of the adaptive quadrature.
struct Panel {
  double a, b, value, error;
  bool operator<(const Panel& other) const { return error < other.error; }
};

// Brent's root of g on [lo, hi], g(lo) < 0 < g(hi), to the relative tolerance tol.
double brent(const std::function<double(double)>& g, double lo, double hi, double tol) {
  double a = lo, b = hi, fa = g(a), fb = g(b);
  double c = a, fc = fa, d = b - a, e = d;
  for (int iter = 0; iter < 200; ++iter) {
    if ((fb > 0.0) == (fc > 0.0)) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double m = 0.5 * (c - b);
    const double limit = 2.0 * tol * std::max(std::fabs(b), 1e-300);
    if (std::fabs(m) <= limit || fb == 0.0) {
      return b;
    }
    if (std::fabs(e) >= limit && std::fabs(fa) > std::fabs(fb)) {
      // Secant or inverse quadratic interpolation.
      double p, r;
      const double s = fb / fa;
      if (a == c) {
        p = 2.0 * m * s;
        r = 1.0 - s;
      } else {
        const double t = fa / fc, u = fb / fc;
        p = s * (2.0 * m * t * (t - u) - (b - a) * (u - 1.0));
        r = (t - 1.0) * (u - 1.0) * (s - 1.0);
      }
      if (p > 0.0) {
        r = -r;
      }
      p = std::fabs(p);
      if (2.0 * p < std::min(3.0 * m * r - std::fabs(limit * r), std::fabs(e * r))) {
        e = d;
        d = p / r;
      } else {
        d = e = m;
      }
    } else {
      d = e = m;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > limit ? d : (m > 0.0 ? limit : -limit);
    fb = g(b);
  }
  throw std::runtime_error("exact_one_conductor: root not converged");
}

}  // namespace

double integrate(const std::function<double(double)>& f, double a, double b, double rel_tol) {
  // Global adaptive bisection: split the panel of largest error estimate until
  // the estimates add up to the tolerance, or 2000 panels (the rounding floor).
  std::vector<Panel> panels(1, Panel{a, b, 0.0, 0.0});
  panels[0].value = kronrod15(f, a, b, panels[0].error);
  double value = panels[0].value;
  double error = panels[0].error;
  while (error > rel_tol * std::fabs(value) && panels.size() < 2000) {
    std::pop_heap(panels.begin(), panels.end());
    const Panel worst = panels.back();
    const double mid = 0.5 * (worst.a + worst.b);
    Panel left{worst.a, mid, 0.0, 0.0};
    Panel right{mid, worst.b, 0.0, 0.0};
    left.value = kronrod15(f, left.a, left.b, left.error);
    right.value = kronrod15(f, right.a, right.b, right.error);
    panels.back() = left;
    std::push_heap(panels.begin(), panels.end());
    panels.push_back(right);
    std::push_heap(panels.begin(), panels.end());
    value = error = 0.0;
    for (const Panel& p : panels) {
      value += p.value;
      error += p.error;
    }
  }
  return value;
}

double equivalent_radius(const Conductor& c) { return 0.5 * c.diam_mm / 1000.0; }

double line_charge(const Conductor& c) {
  const double DEQ = c.diam_mm / 1000.0;
  return 1000.0 * c.kv / (kCK * std::log(4.0 * c.h_m / DEQ));
}

double surface_gradient(const Conductor& c) {
  return 10.0 * line_charge(c) / (kPi * kEps0 * c.diam_mm);
}

FluxCircle::FluxCircle(const Conductor& c, double x0_m, const Options& options)
    : h(c.h_m), CKQ(kCK * line_charge(c)), V(1000.0 * c.kv) {
  const double r0 = std::hypot(x0_m, h);
  s = h / r0;
  q = x0_m / r0;
  const double a = equivalent_radius(c);
  const double cos_xi = 1.0 - 2.0 * s * s;
  const double sin_xi = 2.0 * s * q;
  const double w = cos_xi + std::sqrt(4.0 * h * h / (a * a) - sin_xi * sin_xi);  // e^eta there
  eta_surface = std::log(w);
  t_surface = (w - 1.0) / (w + 1.0);

  const double ESUB = surface_gradient(c);
  k = c.eon_v_per_cm / ESUB;
  corona = ESUB > c.eon_v_per_cm;
  if (!corona) {
    return;
  }
  // The voltage condition in u = beta tau(0), the growth of (E / (k E0))^2 at
  // the ground point minus one.
  const double target = options.voltage == VoltageCondition::Applied ? V : nominal_voltage();
  const double tau_g = tau(0.0);
  const auto mismatch = [&](double u) {
    const double b = u / tau_g;
    const double sum =
        integrate([&](double eta) { return std::sqrt(std::max(0.0, 1.0 + b * tau(eta))); }, 0.0,
                  eta_surface, options.tolerance);
    return k * CKQ * sum - target;
  };
  double lo = 0.0, hi = 1.0;
  if (mismatch(0.0) >= 0.0) {
    // The nominal integral already exceeds V / k (Applied, k within about 1e-4
    // of 1 on a line that meets the surface above its equipotential): a
    // slightly negative density closes the line.
    lo = -1.0;
    hi = 0.0;
    if (mismatch(lo) >= 0.0) {
      throw std::domain_error("exact_one_conductor: no surface density meets the voltage");
    }
  } else {
    while (mismatch(hi) <= 0.0) {
      lo = hi;
      hi *= 2.0;
    }
  }
  beta = brent(mismatch, lo, hi, options.tolerance) / tau_g;
}

double FluxCircle::x(double eta) const {
  const double sh = std::sinh(0.5 * eta);
  return h * s * q / (sh * sh + s * s);
}

double FluxCircle::y(double eta) const {
  const double sh = std::sinh(0.5 * eta);
  return 0.5 * h * std::sinh(eta) / (sh * sh + s * s);
}

double FluxCircle::E0(double eta) const {
  const double sh = std::sinh(0.5 * eta);
  return 2.0 * CKQ * (sh * sh + s * s) / h;
}

double FluxCircle::I(double t) const {
  // (t / s^4) atan(z) / z - (t^3 / (2 s^6)) (atan(z) - z / (1 + z^2)) / z^3, z = q t / s:
  // the two terms never cancel by more than half, also for q -> 0 (x0 = 0).
  const double z = q * t / s;
  const double s2 = s * s;
  return t / (s2 * s2) * atan_ratio(z) - t * t * t / (2.0 * s2 * s2 * s2) * atan_defect(z);
}

double FluxCircle::tau(double eta) const {
  if (eta >= eta_surface) {
    return 0.0;
  }
  return h * h / (2.0 * CKQ) * (I(t_surface) - I(std::tanh(0.5 * eta)));
}

double FluxCircle::E(double eta) const {
  if (!corona) {
    return E0(eta);
  }
  return E0(eta) * k * std::sqrt(1.0 + beta * tau(eta));
}

GroundResult one_conductor(const Conductor& c, double x0_m, const Options& options) {
  const FluxCircle line(c, x0_m, options);
  const double E0g = line.E0(0.0);
  const double tau_g = line.tau(0.0);
  GroundResult r{};
  r.ENOM = E0g / 1000.0;
  if (!line.corona) {
    r.EENH = r.ENOM;
    r.TTR = tau_g / c.mobility;
    return r;
  }
  const double growth = std::sqrt(1.0 + line.beta * tau_g);  // E / (k E0) at the ground
  const double Eg = line.k * E0g * growth;
  r.rho_b = 0.5 * line.beta * line.k * kEps0;
  const double rho_g = E0g * line.k * r.rho_b / Eg;  // G = k rho_b, constant along the line
  r.EENH = Eg / 1000.0;
  r.CURG = 1e9 * c.mobility * rho_g * Eg;
  r.IONG = kIonsPerCoulombCm3 * rho_g;
  // Transit: ds / E = -d(tau) E0 / E = -d(tau) / (k sqrt(1 + beta tau)), integrated in closed
  // form: 2 (sqrt(1 + beta tau_g) - 1) / (k beta) = 2 tau_g / (k (sqrt(1 + beta tau_g) + 1)).
  r.TTR = 2.0 * tau_g / (line.k * (growth + 1.0)) / c.mobility;
  return r;
}

}  // namespace ionbelt::exact
