// Poisson's equation div(eps0 grad V) = -rho on the mesh with linear finite
// elements: the potential fixed on the conductors, the ground and the far
// boundary, the charge given per node as the charge of its dual cell [C/m].
// The stiffness matrix of the free nodes is factored once (sparse Cholesky);
// every solve after that is two triangular sweeps. The boundary charge of a
// fixed node, the charge that the field lines ending there carry (its share
// of the conductor's or the ground's surface charge), is the residual of its
// row: the way to the surface gradients and the ground field.
#pragma once

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <memory>
#include <vector>

#include "field/fem.h"
#include "field/mesh.h"

namespace ionbelt::field {

class Poisson {
 public:
  // `fixed`: the potential of every fixed node [V], NaN for a free node.
  // `far_robin`: when above 0, the far boundary is open: its nodes are free
  // and take the condition dV/dn + V / R = 0 with R = far_robin [m], which
  // the field of a line charge and its image (a dipole, V ~ sin(theta) / r)
  // meets exactly far away; a potential fixed at 0 there instead would pull
  // the field down by about (x / R)^2.
  Poisson(const Mesh& mesh, const Fem& fem, double eps0, const std::vector<double>& fixed,
          double far_robin = 0.0);

  // Potential [V] for the nodal charges [C/m].
  std::vector<double> solve(const std::vector<double>& charge) const;

  // Boundary charge of each fixed node [C/m] (0 for free nodes).
  std::vector<double> boundary_charge(const std::vector<double>& V,
                                      const std::vector<double>& charge) const;

 private:
  Eigen::SparseMatrix<double> K_;  // eps0 x integral of grad phi_i . grad phi_j [F/m]
  std::vector<double> fixed_;
  std::vector<int> free_index_;  // per node: its row among the free nodes, or -1
  std::vector<int> free_nodes_;
  Eigen::SparseMatrix<double> K_fd_;  // free rows, fixed columns
  Eigen::VectorXd fixed_values_;
  std::unique_ptr<Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>>> factor_;
};

}  // namespace ionbelt::field
