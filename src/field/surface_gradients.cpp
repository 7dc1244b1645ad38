// Surface gradients from the surface nodes' boundary charges; see
// surface_gradients.h.
#include "field/surface_gradients.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace ionbelt::field {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Angles at which a fitted series is searched for its largest value.
constexpr int kPeakSamples = 2048;

// Per node: the length of conductor surface it owns [m] (0 off the conductors).
std::vector<double> surface_length(const Mesh& mesh, const Fem& fem) {
  std::vector<double> length(mesh.size(), 0.0);
  for (const BoundaryFace& f : fem.boundary_faces) {
    if (f.boundary >= 0) {
      length[static_cast<std::size_t>(f.node)] += std::hypot(f.nx, f.ny);
    }
  }
  return length;
}

// The local surface field round one cylinder as a0 + sum_k (a_k cos k theta
// + b_k sin k theta), theta from +x about the centre [V/m].
struct Series {
  std::vector<double> a, b;
  double at(double theta) const {
    double E = a[0];
    for (std::size_t k = 1; k < a.size(); ++k) {
      E += a[k] * std::cos(static_cast<double>(k) * theta) +
           b[k] * std::sin(static_cast<double>(k) * theta);
    }
    return E;
  }
};

// Coefficients of the series: a0, then a_k and b_k for k = 1 .. kSurfaceHarmonics.
constexpr int kTerms = 2 * kSurfaceHarmonics + 1;
using Normal = Eigen::Matrix<double, kTerms, kTerms>;
using Coefficients = Eigen::Matrix<double, kTerms, 1>;

double angle(const Mesh& mesh, const Cylinder& c, std::size_t i) {
  return std::atan2(mesh.y[i] - c.y, mesh.x[i] - c.x);
}

// Per cylinder with surface nodes: the series fitted to its nodes' own
// estimates E, weighted by their lengths L.
std::map<int, Series> fitted(const Mesh& mesh, const std::vector<Cylinder>& cylinders,
                             const std::vector<double>& E, const std::vector<double>& L) {
  std::map<int, std::vector<std::size_t>> nodes;
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    if (mesh.surface[i] >= 0 && L[i] > 0.0) {
      nodes[mesh.surface[i]].push_back(i);
    }
  }
  std::map<int, Series> series;
  for (const auto& [cylinder, list] : nodes) {
    const Cylinder& c = cylinders[static_cast<std::size_t>(cylinder)];
    const int K = std::min(kSurfaceHarmonics, static_cast<int>(list.size() - 1) / 4);
    // The normal equations, of a fixed size (the unused harmonics' rows and
    // columns an identity, so that their coefficients are 0): a fixed-size
    // matrix keeps its storage on the stack and is a type of its own. The
    // mesh generator's library instantiates Eigen's dynamic-size dense
    // decompositions itself, compiled with its own allocation settings, and
    // a dynamic-size one here shares their symbols: under the address
    // sanitizer the one allocated what the other freed.
    Normal A = Normal::Identity();
    Coefficients rhs = Coefficients::Zero();
    for (int u = 0; u <= 2 * K; ++u) {
      A(u, u) = 0.0;
    }
    double basis[kTerms];
    for (const std::size_t i : list) {
      const double theta = angle(mesh, c, i);
      basis[0] = 1.0;
      for (int k = 1; k <= K; ++k) {
        basis[2 * k - 1] = std::cos(k * theta);
        basis[2 * k] = std::sin(k * theta);
      }
      for (int u = 0; u <= 2 * K; ++u) {
        rhs(u) += L[i] * basis[u] * E[i];
        for (int v = 0; v <= 2 * K; ++v) {
          A(u, v) += L[i] * basis[u] * basis[v];
        }
      }
    }
    const Coefficients u = A.ldlt().solve(rhs);
    Series s;
    s.a.assign(static_cast<std::size_t>(K) + 1, 0.0);
    s.b.assign(static_cast<std::size_t>(K) + 1, 0.0);
    s.a[0] = u(0);
    for (int k = 1; k <= K; ++k) {
      s.a[static_cast<std::size_t>(k)] = u(2 * k - 1);
      s.b[static_cast<std::size_t>(k)] = u(2 * k);
    }
    series[cylinder] = s;
  }
  return series;
}

}  // namespace

std::vector<double> node_surface_field(const Mesh& mesh, const Fem& fem,
                                       const std::vector<double>& q, double eps0) {
  const std::vector<double> length = surface_length(mesh, fem);
  std::vector<double> E(mesh.size(), std::numeric_limits<double>::quiet_NaN());
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    if (mesh.boundary[i] >= 0 && length[i] > 0.0) {
      E[i] = q[i] / (eps0 * length[i]);
    }
  }
  return E;
}

std::vector<double> surface_field(const Mesh& mesh, const Fem& fem,
                                  const std::vector<Cylinder>& cylinders,
                                  const std::vector<double>& q, double eps0) {
  const std::vector<double> own = node_surface_field(mesh, fem, q, eps0);
  const std::map<int, Series> series = fitted(mesh, cylinders, own, surface_length(mesh, fem));
  std::vector<double> E(mesh.size(), std::numeric_limits<double>::quiet_NaN());
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    const auto s = series.find(mesh.surface[i]);
    if (!std::isnan(own[i]) && s != series.end()) {
      E[i] = s->second.at(angle(mesh, cylinders[static_cast<std::size_t>(s->first)], i));
    }
  }
  return E;
}

std::vector<SurfaceGradients> surface_gradients(const Mesh& mesh, const Fem& fem,
                                                const std::vector<Cylinder>& cylinders,
                                                const std::vector<double>& q, double eps0,
                                                const std::vector<double>& sign) {
  const std::vector<double> length = surface_length(mesh, fem);
  const std::map<int, Series> series =
      fitted(mesh, cylinders, node_surface_field(mesh, fem, q, eps0), length);
  const std::size_t C = sign.size();
  std::vector<SurfaceGradients> g(C);
  std::vector<double> charge(C, 0.0), perimeter(C, 0.0);
  std::vector<std::set<int>> on(C);  // per conductor: its cylinders
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    const int b = mesh.boundary[i];
    if (b >= 0 && static_cast<std::size_t>(b) < C && length[i] > 0.0) {
      charge[static_cast<std::size_t>(b)] += q[i];
      perimeter[static_cast<std::size_t>(b)] += length[i];
      on[static_cast<std::size_t>(b)].insert(mesh.surface[i]);
    }
  }
  for (std::size_t c = 0; c < C; ++c) {
    if (on[c].empty()) {
      continue;
    }
    g[c].mean = sign[c] * charge[c] / (eps0 * perimeter[c]);
    g[c].max = -HUGE_VAL;
    for (const int cylinder : on[c]) {
      const Series& s = series.at(cylinder);
      double largest = -HUGE_VAL;
      for (int k = 0; k < kPeakSamples; ++k) {
        largest = std::max(largest, sign[c] * s.at(2.0 * kPi * k / kPeakSamples));
      }
      g[c].max = std::max(g[c].max, largest);
      g[c].mean_of_maxima += largest / static_cast<double>(on[c].size());
    }
    g[c].cylinders = static_cast<int>(on[c].size());
  }
  return g;
}

}  // namespace ionbelt::field
