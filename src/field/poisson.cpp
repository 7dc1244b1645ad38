// Poisson's equation with linear elements; see poisson.h.
#include "field/poisson.h"

#include <cmath>
#include <stdexcept>

namespace ionbelt::field {

// Assembles the stiffness matrix over all nodes, splits it into free and fixed nodes, and factors
// the free block once, so that each later solve() with a new charge costs only a substitution. The
// fixed potentials are set here for the object's life. The full matrix is kept as well, because
// boundary_charge() needs the rows of the fixed nodes that the factored system leaves out.
Poisson::Poisson(const Mesh& mesh, const Fem& fem, double eps0, const std::vector<double>& fixed,
                 double far_robin)
    : fixed_(fixed) {
  const int N = static_cast<int>(mesh.size());
  std::vector<Eigen::Triplet<double>> entries;
  entries.reserve(mesh.triangles.size() * 9);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const auto& n = mesh.triangles[t];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double k =
            eps0 * fem.area[t] * (fem.gx[t][i] * fem.gx[t][j] + fem.gy[t][i] * fem.gy[t][j]);
        entries.emplace_back(n[i], n[j], k);
      }
    }
  }
  if (far_robin > 0.0) {
    // eps0 / R x integral of phi_i phi_j along the far boundary.
    for (std::size_t e = 0; e < mesh.edges.size(); ++e) {
      if (mesh.edge_boundary[e] != static_cast<int>(Boundary::Far)) {
        continue;
      }
      const int a = mesh.edges[e][0], b = mesh.edges[e][1];
      const double L =
          std::hypot(mesh.x[static_cast<std::size_t>(a)] - mesh.x[static_cast<std::size_t>(b)],
                     mesh.y[static_cast<std::size_t>(a)] - mesh.y[static_cast<std::size_t>(b)]);
      // The exact integrals of linear shape functions on an edge are L/3 for a node with itself
      // and L/6 between the two. With L = 3 and far_robin = 100, k is 0.005 eps0 and the four
      // entries add up to 0.03 eps0, which is eps0 L / R.
      const double k = eps0 / far_robin * L / 6.0;
      entries.emplace_back(a, a, 2.0 * k);
      entries.emplace_back(b, b, 2.0 * k);
      entries.emplace_back(a, b, k);
      entries.emplace_back(b, a, k);
    }
  }
  K_.resize(N, N);
  // Entries for the same pair of nodes are summed, which is what joins the contributions of
  // neighbouring triangles and of the far edges.
  K_.setFromTriplets(entries.begin(), entries.end());

  free_index_.assign(static_cast<std::size_t>(N), -1);
  std::vector<int> fixed_index(static_cast<std::size_t>(N), -1);
  int fixed_count = 0;
  for (int i = 0; i < N; ++i) {
    // NaN marks a free node, whose potential is to be solved for; any other value, 0 included, is
    // held. Both kinds are numbered from 0 in node order.
    if (std::isnan(fixed[static_cast<std::size_t>(i)])) {
      free_index_[static_cast<std::size_t>(i)] = static_cast<int>(free_nodes_.size());
      free_nodes_.push_back(i);
    } else {
      fixed_index[static_cast<std::size_t>(i)] = fixed_count++;
    }
  }
  fixed_values_.resize(fixed_count);
  for (int i = 0; i < N; ++i) {
    if (fixed_index[static_cast<std::size_t>(i)] >= 0) {
      fixed_values_[fixed_index[static_cast<std::size_t>(i)]] = fixed[static_cast<std::size_t>(i)];
    }
  }
  std::vector<Eigen::Triplet<double>> ff, fd;
  for (int col = 0; col < K_.outerSize(); ++col) {
    for (Eigen::SparseMatrix<double>::InnerIterator it(K_, col); it; ++it) {
      const int r = free_index_[static_cast<std::size_t>(it.row())];
      // The equation of a fixed node is dropped since its potential is known; in the rows kept,
      // its column goes to K_fd_, which solve() carries to the right-hand side.
      if (r < 0) {
        continue;
      }
      const int cf = free_index_[static_cast<std::size_t>(it.col())];
      if (cf >= 0) {
        ff.emplace_back(r, cf, it.value());
      } else {
        fd.emplace_back(r, fixed_index[static_cast<std::size_t>(it.col())], it.value());
      }
    }
  }
  const int F = static_cast<int>(free_nodes_.size());
  Eigen::SparseMatrix<double> K_ff(F, F);
  K_ff.setFromTriplets(ff.begin(), ff.end());
  K_fd_.resize(F, fixed_count);
  K_fd_.setFromTriplets(fd.begin(), fd.end());
  // The free block needs at least one fixed node or the far term: without either, adding a
  // constant to the potential changes nothing and the matrix is singular.
  factor_ = std::make_unique<Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>>>(K_ff);
  if (factor_->info() != Eigen::Success) {
    throw std::runtime_error("the Poisson matrix cannot be factored");
  }
}

// Takes one charge per node of the whole mesh; the entries of fixed nodes are not read here.
std::vector<double> Poisson::solve(const std::vector<double>& charge) const {
  const int F = static_cast<int>(free_nodes_.size());
  Eigen::VectorXd rhs(F);
  for (int r = 0; r < F; ++r) {
    rhs[r] = charge[static_cast<std::size_t>(free_nodes_[static_cast<std::size_t>(r)])];
  }
  rhs -= K_fd_ * fixed_values_;
  const Eigen::VectorXd v = factor_->solve(rhs);
  // Starting from the fixed values leaves NaN at the free nodes, and the loop overwrites every one
  // of them.
  std::vector<double> V = fixed_;
  for (int r = 0; r < F; ++r) {
    V[static_cast<std::size_t>(free_nodes_[static_cast<std::size_t>(r)])] = v[r];
  }
  return V;
}

std::vector<double> Poisson::boundary_charge(const std::vector<double>& V,
                                             const std::vector<double>& charge) const {
  const Eigen::Map<const Eigen::VectorXd> v(V.data(), static_cast<Eigen::Index>(V.size()));
  const Eigen::VectorXd KV = K_ * v;
  std::vector<double> q(V.size(), 0.0);
  for (std::size_t i = 0; i < V.size(); ++i) {
    if (free_index_[i] < 0) {
      // What the full matrix times V leaves over after the node's own space charge is the charge
      // the boundary must carry to hold its potential. V must be complete, as a single NaN would
      // spread to its neighbours' results. Free nodes stay at 0, their equation being already met
      // by a solved V.
      q[i] = KV[static_cast<Eigen::Index>(i)] - charge[i];
    }
  }
  return q;
}

}  // namespace ionbelt::field
