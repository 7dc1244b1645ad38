// Renumbering of a mesh's nodes and triangles; see renumber.h.
#include "field/renumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace ionbelt::field {

// Sorts the nodes by a key and carries the mesh's arrays and stored node numbers over to the new
// numbering; the second function supplies a cheap potential that can serve as that key. Two
// inverse tables drive the copy: one pulls per-node data from its old place, the other translates
// node numbers held in triangles, edges and the ground list. The input mesh is left untouched.
Mesh renumbered(const Mesh& mesh, const std::vector<double>& key) {
  const std::size_t N = mesh.size();
  std::vector<int> order(N);  // new number -> old
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return key[static_cast<std::size_t>(a)] > key[static_cast<std::size_t>(b)];
  });
  // The inverse of order: with order = {2, 0, 1}, now = {1, 2, 0}.
  std::vector<int> now(N);  // old number -> new
  for (std::size_t k = 0; k < N; ++k) {
    now[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
  }
  Mesh m;
  m.x.resize(N);
  m.y.resize(N);
  m.boundary.resize(N);
  m.surface.resize(mesh.surface.size());
  for (std::size_t k = 0; k < N; ++k) {
    const auto old = static_cast<std::size_t>(order[k]);
    m.x[k] = mesh.x[old];
    m.y[k] = mesh.y[old];
    m.boundary[k] = mesh.boundary[old];
    if (!mesh.surface.empty()) {
      m.surface[k] = mesh.surface[old];
    }
  }
  // Triangles keep their orientation (the nodes rotated, not swapped).
  m.triangles.reserve(mesh.triangles.size());
  for (const auto& t : mesh.triangles) {
    std::array<int, 3> v = {now[static_cast<std::size_t>(t[0])], now[static_cast<std::size_t>(t[1])],
                            now[static_cast<std::size_t>(t[2])]};
    // Cyclic shifts bring the smallest number to the front, so {7, 3, 5} becomes {3, 5, 7}; the
    // sort below relies on it being first.
    while (v[0] != std::min({v[0], v[1], v[2]})) {
      v = {v[1], v[2], v[0]};
    }
    m.triangles.push_back(v);
  }
  std::stable_sort(m.triangles.begin(), m.triangles.end(),
                   [](const std::array<int, 3>& a, const std::array<int, 3>& b) { return a[0] < b[0]; });
  for (const int g : mesh.ground_nodes) {
    // Negative entries are not node numbers and must not index the table.
    m.ground_nodes.push_back(g < 0 ? g : now[static_cast<std::size_t>(g)]);
  }
  for (const auto& e : mesh.edges) {
    m.edges.push_back({now[static_cast<std::size_t>(e[0])], now[static_cast<std::size_t>(e[1])]});
  }
  // The edges keep their order, so their per-edge data needs no permutation.
  m.edge_boundary = mesh.edge_boundary;
  return m;
}

std::vector<double> potential_estimate(const Mesh& mesh, const Domain& domain,
                                       const std::vector<double>& volts) {
  std::vector<double> V(mesh.size(), 0.0);
  for (std::size_t k = 0; k < domain.cylinders.size(); ++k) {
    const Cylinder& c = domain.cylinders[k];
    const std::size_t owner = c.conductor >= 0 ? static_cast<std::size_t>(c.conductor) : k;
    const double v = volts.at(owner);
    for (std::size_t i = 0; i < mesh.size(); ++i) {
      const double dx = mesh.x[i] - c.x;
      const double direct = dx * dx + (mesh.y[i] - c.y) * (mesh.y[i] - c.y);
      if (domain.coaxial) {
        // Gives v at the cylinder's radius and 0 at the far radius.
        V[i] += v * std::log(domain.far_radius / std::sqrt(direct)) /
                std::log(domain.far_radius / c.radius);
      } else if (c.y > c.radius) {
        const double image = dx * dx + (mesh.y[i] + c.y) * (mesh.y[i] + c.y);
        // On the ground image equals direct, so the term is 0; at the surface image is about (2
        // c.y)^2, which gives about v.
        V[i] += v * 0.5 * std::log(image / direct) / std::log(2.0 * c.y / c.radius);
      }
    }
  }
  return V;
}

}  // namespace ionbelt::field
