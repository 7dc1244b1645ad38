// Geometry of linear (P1) finite elements and of the median dual cells on a
// triangular mesh: per triangle its area and the gradients of its three basis
// functions; per node the area of its dual cell; the dual faces across which
// a vertex-centred finite-volume scheme passes fluxes (inside every triangle
// the segments from the edge midpoints to the centroid), and the halves of
// the boundary edges that close the dual cells of boundary nodes. Metres.
#pragma once

#include <array>
#include <vector>

#include "field/mesh.h"

namespace ionbelt::field {

struct DualFace {
  int triangle;   // the triangle it lies in (its field and velocity apply)
  int from, to;   // nodes on either side
  double nx, ny;  // normal from `from` to `to`, times the face length [m]
};

struct BoundaryFace {
  int triangle;
  int node;       // the node whose dual cell it closes
  int boundary;   // Boundary value or conductor index
  double nx, ny;  // outward normal times the length (half the boundary edge) [m]
};

struct Fem {
  std::vector<double> area;                   // per triangle [m2]
  std::vector<std::array<double, 3>> gx, gy;  // gradients of the basis functions [1/m]
  std::vector<double> cell;                   // dual cell area per node [m2]
  std::vector<DualFace> faces;
  std::vector<BoundaryFace> boundary_faces;
  std::vector<double> ground_length;  // per node: length of ground edges it owns [m]
};

Fem make_fem(const Mesh& mesh);

// -grad V per triangle [V/m] for nodal potentials V.
void field_of(const Mesh& mesh, const Fem& fem, const std::vector<double>& V,
              std::vector<double>& Ex, std::vector<double>& Ey);

}  // namespace ionbelt::field
