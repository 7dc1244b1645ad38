// The triangular mesh of the cross-section for the 2-D ion-flow solver, made
// with gmsh: the half plane above the ground bounded by a far half circle,
// with a hole for every conductor's equivalent cylinder (or for each of its
// subconductors), graded from a fraction of the cylinder radius at the
// conductors to metres far away and fine along the ground row; or, for validation, the annulus between a wire
// and a grounded coaxial cylinder. Lengths in metres.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace ionbelt::field {

struct Cylinder {
  double x = 0.0;       // centre [m]
  double y = 0.0;       // [m]
  double radius = 0.0;  // [m]
  // The conductor (bundle) it belongs to, whose index marks its surface
  // nodes; -1: its own index in Domain::cylinders (one cylinder a conductor).
  int conductor = -1;
};

// What to mesh.
struct Domain {
  bool coaxial = false;             // annulus around cylinders[0], radius far_radius
  std::vector<Cylinder> cylinders;  // the conductors, or every subconductor of each
  std::vector<double> ground_x;     // ground points, mesh nodes on the ground [m]
  double far_radius = 0.0;          // far boundary (half circle about x = 0) [m]
};

// Sizes of the mesh: at a conductor 2 pi r / segments, growing by `growth`
// per metre of distance, at most `far_size` (in the half plane, beyond
// far_size / far_growth from the origin, far_growth times the distance); `ground_size` along the
// ground row, growing by `ground_growth` per metre away from it. `scale`
// multiplies every size (0.5 halves them).
struct MeshSizes {
  int segments = 128;           // elements around a conductor
  double growth = 0.06;         // size increase per metre of distance
  double far_size = 3.0;        // [m]
  double ground_size = 0.125;   // [m]
  double scale = 1.0;
  double ground_growth = 0.1;
  double far_growth = 0.04;
  // Receives each message of the mesh generator ("Info: ...", "Warning:
  // ...") when given; the generator itself never writes to the terminal,
  // never asks a question and never reads standard input.
  std::function<void(const std::string&)> messages;
};

// Where a node lies.
enum class Boundary : int { Interior = -1, Ground = -2, Far = -3 };  // >= 0: conductor index

struct Mesh {
  std::vector<double> x, y;  // node coordinates [m]
  std::vector<std::array<int, 3>> triangles;
  std::vector<int> boundary;              // per node: Boundary or conductor index
  std::vector<int> surface;               // per node: the cylinder it lies on, or -1
  std::vector<int> ground_nodes;          // the node of each ground point
  std::vector<std::array<int, 2>> edges;  // boundary edges (ground, far, conductors)
  std::vector<int> edge_boundary;         // which boundary each edge lies on
  std::size_t size() const { return x.size(); }
};

// Meshes the domain; throws std::runtime_error, naming gmsh's own reason,
// when gmsh fails (std::bad_alloc when the memory runs out).
Mesh make_mesh(const Domain& domain, const MeshSizes& sizes);

}  // namespace ionbelt::field
