// P1 elements and median dual cells; see fem.h.
#include "field/fem.h"

#include <cmath>
#include <map>
#include <utility>

namespace ionbelt::field {

// Turns the mesh into the geometry that the solvers reuse, then potentials into fields. One pass
// over the triangles fills areas, gradients, dual cells and inner faces, and notes which triangle
// holds each edge; a second pass over the boundary edges needs that record to find the outward
// side. field_of only reads the gradients, so one Fem serves any number of potentials on the same
// mesh, but not a renumbered one.
Fem make_fem(const Mesh& mesh) {
  Fem fem;
  const std::size_t T = mesh.triangles.size();
  fem.area.resize(T);
  fem.gx.resize(T);
  fem.gy.resize(T);
  fem.cell.assign(mesh.size(), 0.0);
  fem.ground_length.assign(mesh.size(), 0.0);
  // The triangle of each boundary edge, found through its two nodes.
  std::map<std::pair<int, int>, int> edge_triangle;
  for (std::size_t t = 0; t < T; ++t) {
    const auto& n = mesh.triangles[t];
    const double x0 = mesh.x[n[0]], y0 = mesh.y[n[0]];
    const double x1 = mesh.x[n[1]], y1 = mesh.y[n[1]];
    const double x2 = mesh.x[n[2]], y2 = mesh.y[n[2]];
    const double twice = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);  // signed
    fem.area[t] = 0.5 * std::fabs(twice);
    // Dividing by the signed value makes the gradients right for either node order; a triangle of
    // zero area would divide by zero. For nodes (0,0), (1,0), (0,1), twice is 1, gx is {-1, 1, 0}
    // and gy {-1, 0, 1}.
    fem.gx[t] = {(y1 - y2) / twice, (y2 - y0) / twice, (y0 - y1) / twice};
    fem.gy[t] = {(x2 - x1) / twice, (x0 - x2) / twice, (x1 - x0) / twice};
    const double cx = (x0 + x1 + x2) / 3.0, cy = (y0 + y1 + y2) / 3.0;
    for (int k = 0; k < 3; ++k) {
      const int a = n[k], b = n[(k + 1) % 3];
      // Medians cut a triangle into three equal parts, whatever its shape.
      fem.cell[a] += fem.area[t] / 3.0;
      // Dual face between a and b: from the edge midpoint to the centroid,
      // its normal turned towards b.
      const double mx = 0.5 * (mesh.x[a] + mesh.x[b]), my = 0.5 * (mesh.y[a] + mesh.y[b]);
      double nx = cy - my, ny = -(cx - mx);
      if (nx * (mesh.x[b] - mesh.x[a]) + ny * (mesh.y[b] - mesh.y[a]) < 0.0) {
        nx = -nx;
        ny = -ny;
      }
      fem.faces.push_back({static_cast<int>(t), a, b, nx, ny});
      // An inner edge keeps the later of its two triangles, which is harmless where only edges
      // with one triangle are looked up.
      edge_triangle[{std::min(a, b), std::max(a, b)}] = static_cast<int>(t);
    }
  }
  for (std::size_t e = 0; e < mesh.edges.size(); ++e) {
    const int a = mesh.edges[e][0], b = mesh.edges[e][1];
    const auto it = edge_triangle.find({std::min(a, b), std::max(a, b)});
    if (it == edge_triangle.end()) {
      continue;
    }
    const int t = it->second;
    const auto& n = mesh.triangles[t];
    const int c = n[0] != a && n[0] != b ? n[0] : (n[1] != a && n[1] != b ? n[1] : n[2]);
    // Outward normal: perpendicular to the edge, away from the third node.
    double nx = mesh.y[b] - mesh.y[a], ny = -(mesh.x[b] - mesh.x[a]);
    if (nx * (mesh.x[c] - mesh.x[a]) + ny * (mesh.y[c] - mesh.y[a]) > 0.0) {
      nx = -nx;
      ny = -ny;
    }
    const double length = std::hypot(nx, ny);
    for (const int node : {a, b}) {
      fem.boundary_faces.push_back({t, node, mesh.edge_boundary[e], 0.5 * nx, 0.5 * ny});
      if (mesh.edge_boundary[e] == static_cast<int>(Boundary::Ground)) {
        // A node between ground edges of 2 m and 4 m owns 3 m.
        fem.ground_length[node] += 0.5 * length;
      }
    }
  }
  return fem;
}

void field_of(const Mesh& mesh, const Fem& fem, const std::vector<double>& V,
              std::vector<double>& Ex, std::vector<double>& Ey) {
  const std::size_t T = mesh.triangles.size();
  Ex.resize(T);
  Ey.resize(T);
  for (std::size_t t = 0; t < T; ++t) {
    const auto& n = mesh.triangles[t];
    double gx = 0.0, gy = 0.0;
    for (int k = 0; k < 3; ++k) {
      // Linear potentials give one constant field per triangle.
      gx += fem.gx[t][k] * V[n[k]];
      gy += fem.gy[t][k] * V[n[k]];
    }
    Ex[t] = -gx;
    Ey[t] = -gy;
  }
}

}  // namespace ionbelt::field
