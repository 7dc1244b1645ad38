// Steady transport of one ion species: div(n v) = -k n, with v = sign x
// mobility x E + w per triangle (E constant on a triangle, w a uniform wind)
// and k = R x the other species' density (recombination). Vertex-centred
// finite volumes on the median dual cells with first-order upwinding: every
// face passes the flux of the node it comes from, so the system is an
// M-matrix that is nearly lower-triangular in the order of the flow. It is
// solved by Gauss-Seidel sweeps in that order (down psi = sign x mobility x
// V - w x, whose gradient is minus the velocity: without wind, positive ions
// run down the potential and negative ones up), which need a handful of
// sweeps where the flow has no loops. With `second_order`, each face passes the
// upwind node's density extrapolated to the face by the gradient of the
// density `start` (limited between the two nodes' densities), as a factor on
// the upwind density that the caller's outer iteration carries to
// convergence: the error then falls about as the square of the mesh size
// instead of as the size.
// Densities in ions/m3, fluxes in ions/(m s).
#pragma once

#include <array>
#include <vector>

#include "field/fem.h"
#include "field/mesh.h"

namespace ionbelt::field {

struct Species {
  int sign = 1;           // +1 moves with the field (positive ions), -1 against it
  double mobility = 0.0;  // [m2/(V s)]
};

struct Transport {
  std::vector<double> n;             // density per node [1/m3]
  std::vector<double> boundary_out;  // per node: flux out through the domain boundary [1/(m s)]
  std::vector<double> emitted;       // per conductor: net flux out of its fixed nodes [1/(m s)]
  double recombined = 0.0;           // integral of k n over the free nodes [1/(m s)]
  int sweeps = 0;
};

// One species' transport on one mesh, called once per outer iteration: what
// depends only on the mesh (each node's faces, the faces' midpoints, the
// nodes' gradient weights) is set up once, the work arrays are kept, and the
// sweep order, which follows the potential and barely changes from one
// iteration to the next, is sorted again only every few calls.
class Transporter {
 public:
  Transporter(const Mesh& mesh, const Fem& fem, int conductors);

  // `inflow`: the density of every node that emits this species (NaN elsewhere);
  // `sink`: k per node [1/s]; `V`: the potential, for the sweep order;
  // `start`: the density the sweeps start from and, with `second_order`, whose
  // gradients correct the face densities. `hold_back`: cells that take in far
  // more than they pass on are held back against `start` (a pseudo-time step
  // of the outer iteration); without it the solve is linear in the inflow for
  // given face factors, as the attribution of a converged flow to its sources
  // needs. `max_sweeps`: at most this many sweeps (an outer iteration that
  // carries the densities on needs only a few; 0: until the sweeps converge).
  Transport solve(const Species& species, const std::vector<double>& Ex,
                  const std::vector<double>& Ey, double wind, const std::vector<double>& inflow,
                  const std::vector<double>& sink, const std::vector<double>& V,
                  const std::vector<double>* start = nullptr, bool second_order = false,
                  bool hold_back = true, int max_sweeps = 0);

  // The same in two steps: `prepare` does all that does not depend on the
  // sink (the face fluxes, the sweep order, the rows), `finish` the rest.
  // Each `finish` needs a `prepare` of its own (else std::logic_error). Two
  // transporters may prepare at the same time on two threads.
  void prepare(const Species& species, const std::vector<double>& Ex,
               const std::vector<double>& Ey, double wind, const std::vector<double>& inflow,
               const std::vector<double>& V, const std::vector<double>* start = nullptr,
               bool second_order = false);
  Transport finish(const std::vector<double>& sink, bool hold_back = true, int max_sweeps = 0);

 private:
  const Mesh& mesh_;
  const Fem& fem_;
  int conductors_;
  std::vector<int> first_, other_, face_;  // per node its faces (CSR): the other node, the face
  // Per face its midpoint less the position of the node it points away from
  // and of the node it points to: x, y, x, y [m].
  std::vector<std::array<double, 4>> reach_;
  std::vector<double> weight_;             // per node the area of its triangles [m2]
  std::vector<int> order_;                 // sweep order of the latest sort
  // Per node in sweep order its faces (CSR, from first_ in the same order):
  // the face, its orientation seen from the node (+1 pointing away, -1
  // towards it) and the other node's place in the order.
  std::vector<int> sweep_first_, sweep_face_, sweep_other_;
  std::vector<double> sweep_sign_;
  int sign_ = 0;                           // the species it was sorted for
  int calls_ = 0;
  // The prepared solve: whether there is one, which nodes hold their inflow,
  // the density it starts from (with the inflow), the largest inflow, and
  // whether it has no ions at all.
  bool prepared_ = false;
  std::vector<char> held_;
  std::vector<double> start_;
  double largest_ = 0.0;
  bool empty_ = false;
  // Work arrays.
  std::vector<double> flux_, gx_, gy_, boundary_flux_, n_, coef_, diagonal_, constant_, key_,
      taken_in_;
  std::vector<int> position_, source_, row_, rows_;
};

// The same in one call, sweeping until converged (for tests and one-off solves).
Transport transport(const Mesh& mesh, const Fem& fem, const Species& species,
                    const std::vector<double>& Ex, const std::vector<double>& Ey, double wind,
                    const std::vector<double>& inflow, const std::vector<double>& sink,
                    const std::vector<double>& V, int conductors,
                    const std::vector<double>* start = nullptr, bool second_order = false,
                    bool hold_back = true);

}  // namespace ionbelt::field
