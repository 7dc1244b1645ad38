// Charge simulation of bundle surface fields; see charge_simulation.h.
#include "charge_simulation.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>

namespace ionbelt::reference {

namespace {

// Turns bundles into flat subconductors, sets up one dense system for all their charge
// coefficients at once, and solves it. The coefficients then go into one field series per
// subconductor, whose peak is searched numerically, and these are gathered into bundle means and
// extremes. Assembly and unpacking share one layout, a block per subconductor with a0 first, then
// the cosine and then the sine terms, so both must change together.
constexpr double kPi = 3.14159265358979323846;
using complex = std::complex<double>;

// Solves A u = rhs in place (A row-major N x N), partial pivoting.
std::vector<double> solve(std::vector<double> A, std::vector<double> rhs) {
  const std::size_t N = rhs.size();
  for (std::size_t c = 0; c < N; ++c) {
    std::size_t pivot = c;
    for (std::size_t row = c + 1; row < N; ++row) {
      if (std::fabs(A[row * N + c]) > std::fabs(A[pivot * N + c])) {
        pivot = row;
      }
    }
    if (pivot != c) {
      for (std::size_t k = 0; k < N; ++k) {
        std::swap(A[c * N + k], A[pivot * N + k]);
      }
      std::swap(rhs[c], rhs[pivot]);
    }
    // Clears column c below the pivot; entries left of c are never read again, so the update
    // starts at c.
    for (std::size_t row = c + 1; row < N; ++row) {
      const double f = A[row * N + c] / A[c * N + c];
      if (f == 0.0) {
        continue;
      }
      for (std::size_t k = c; k < N; ++k) {
        A[row * N + k] -= f * A[c * N + k];
      }
      rhs[row] -= f * rhs[c];
    }
  }
  std::vector<double> u(N);
  // The test decrements the unsigned index, so the body runs from N - 1 down to 0 without
  // wrapping.
  for (std::size_t c = N; c-- > 0;) {
    double sum = rhs[c];
    for (std::size_t k = c + 1; k < N; ++k) {
      sum -= A[c * N + k] * u[k];
    }
    u[c] = sum / A[c * N + c];
  }
  return u;
}

// One subconductor of the flat list; bundle is the index that leads its result back to its own
// bundle.
struct Sub {
  complex centre;
  double r;
  double volts;
  std::size_t bundle;
};

// Adds to row[0..2K] the potential at z of each unit coefficient of
// subconductor j: a0 at [0], a_k at [k], b_k at [K + k].
void add_potentials(const Sub& j, complex z, int K, double sign, double* row) {
  const complex w = j.r / (z - j.centre);  // (r/rho) e^{-i phi}
  row[0] += -sign * j.r * std::log(std::abs(z - j.centre));
  complex wk = 1.0;
  for (int k = 1; k <= K; ++k) {
    wk *= w;
    // The factor r / (2k) makes this term's own outward field at the surface half its coefficient;
    // the other half comes from the remaining charges once the inside is field-free.
    row[k] += sign * j.r / (2.0 * k) * wk.real();
    // The imaginary part of w^k is -(r/rho)^k sin(k phi), so the minus sign restores a positive
    // sine term.
    row[K + k] += -sign * j.r / (2.0 * k) * wk.imag();
  }
}

// Compares magnitudes, so negative conductors work too, while the stored peak keeps its sign. The
// scan in steps of 0.1 degree picks the right maximum before the golden section narrows it.
void find_peak(SurfaceField& f) {
  const int grid = 3600;
  double best = 0.0;
  for (int m = 0; m < grid; ++m) {
    const double theta = 2.0 * kPi * m / grid;
    if (m == 0 || std::fabs(f.field(theta)) > std::fabs(f.field(best))) {
      best = theta;
    }
  }
  // Golden section on |E| within one grid step either side.
  const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
  double lo = best - 2.0 * kPi / grid, hi = best + 2.0 * kPi / grid;
  for (int i = 0; i < 60; ++i) {
    const double m1 = hi - ratio * (hi - lo), m2 = lo + ratio * (hi - lo);
    if (std::fabs(f.field(m1)) > std::fabs(f.field(m2))) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  f.peak_angle = std::remainder(0.5 * (lo + hi), 2.0 * kPi);
  f.peak = f.field(f.peak_angle);
}

}  // namespace

double SurfaceField::field(double theta) const {
  double E = a[0];
  for (std::size_t k = 1; k < a.size(); ++k) {
    E += a[k] * std::cos(k * theta) + b[k] * std::sin(k * theta);
  }
  return E;
}

std::vector<BundleField> simulate(const ChargeSimulation& simulation) {
  const int K = simulation.harmonics;
  const std::size_t M =
      2 * static_cast<std::size_t>(K) + 1;  // unknowns and points per subconductor
  std::vector<Sub> subs;
  for (std::size_t i = 0; i < simulation.bundles.size(); ++i) {
    const SimulatedBundle& bundle = simulation.bundles[i];
    // A single conductor sits at the bundle centre, and the formula would divide by sin(pi),
    // nearly zero. For n = 4 and s = 0.457 m, R is about 0.323 m.
    const double R = bundle.n == 1 ? 0.0 : bundle.s / (2.0 * std::sin(kPi / bundle.n));
    for (int k = 0; k < bundle.n; ++k) {
      const complex centre =
          complex(bundle.x, bundle.y) + std::polar(R, bundle.rotation + 2.0 * kPi * k / bundle.n);
      subs.push_back({centre, bundle.r, bundle.volts, i});
    }
  }

  const std::size_t N = subs.size() * M;
  std::vector<double> A(N * N, 0.0), rhs(N);
  for (std::size_t i = 0; i < subs.size(); ++i) {
    for (std::size_t m = 0; m < M; ++m) {
      const std::size_t row = i * M + m;
      // With 2K + 1 points, sin(K theta) cannot vanish at all of them, as it would with 2K.
      const complex z = subs[i].centre + std::polar(subs[i].r, 2.0 * kPi * m / M);
      for (std::size_t j = 0; j < subs.size(); ++j) {
        double* coefficients = &A[row * N + j * M];
        add_potentials(subs[j], z, K, 1.0, coefficients);
        if (simulation.ground) {
          // The image's potential at z equals that of the real charge at the mirrored point with
          // its sign reversed, so the two cancel at y = 0.
          add_potentials(subs[j], std::conj(z), K, -1.0, coefficients);
        }
      }
      rhs[row] = subs[i].volts;
    }
  }
  const std::vector<double> u = solve(std::move(A), std::move(rhs));

  std::vector<BundleField> result(simulation.bundles.size());
  for (std::size_t i = 0; i < subs.size(); ++i) {
    SurfaceField f{subs[i].centre.real(), subs[i].centre.imag(), subs[i].r, {}, {}, 0, 0, 0};
    f.a.assign(K + 1, 0.0);
    f.b.assign(K + 1, 0.0);
    f.a[0] = u[i * M];
    for (int k = 1; k <= K; ++k) {
      f.a[k] = u[i * M + k];
      // With K = 16 the sine terms fill places 17 to 32 of the block of 33.
      f.b[k] = u[i * M + K + k];
    }
    f.mean = f.a[0];
    find_peak(f);
    result[subs[i].bundle].subconductors.push_back(f);
  }
  for (BundleField& bundle : result) {
    bundle.charge = bundle.mean = bundle.mean_of_peaks = bundle.hottest = 0.0;
    bundle.hottest_subconductor = 0;
    bundle.hottest_angle = 0.0;
    const double count = static_cast<double>(bundle.subconductors.size());
    for (std::size_t k = 0; k < bundle.subconductors.size(); ++k) {
      const SurfaceField& f = bundle.subconductors[k];
      // Only the mean carries net charge, since the harmonics integrate to zero round the circle.
      bundle.charge += 2.0 * kPi * simulation.eps0 * f.r * f.mean;
      bundle.mean += f.mean / count;
      bundle.mean_of_peaks += f.peak / count;
      // The strict comparison keeps the lowest index when magnitudes are equal.
      if (std::fabs(f.peak) > std::fabs(bundle.hottest)) {
        bundle.hottest = f.peak;
        bundle.hottest_subconductor = static_cast<int>(k);
        bundle.hottest_angle = f.peak_angle;
      }
    }
  }
  return result;
}

}  // namespace ionbelt::reference
