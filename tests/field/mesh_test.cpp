// The cross-section mesh and its P1 / median-dual geometry: on a half plane
// with two conductor cylinders and ground points, and on a coaxial annulus,
// the triangles tile the domain (positive areas summing to its area),
// boundary nodes lie exactly on their curves and carry the right marks, the
// ground points are nodes, the triangulation's boundary is exactly the list
// of boundary edges, sizes grade from the conductors outwards and follow
// `scale`; the dual cells tile the triangles, every dual cell is a closed
// control volume, the boundary faces point out of the domain, and the
// gradients of a linear potential are exact. Lengths in metres.
#include "field/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "field/fem.h"

namespace ionbelt::field {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kGround = static_cast<int>(Boundary::Ground);
constexpr int kFar = static_cast<int>(Boundary::Far);
constexpr int kInterior = static_cast<int>(Boundary::Interior);

// A bipole-like half plane: two cylinders of different radii 12.5 m apart,
// 14 and 15 m up, ground points at awkward abscissae (on no regular
// spacing), far boundary at 150 m.
Domain half_plane() {
  Domain d;
  d.cylinders = {{-6.0, 15.0, 0.03}, {6.5, 14.0, 0.02}};
  d.ground_x = {-20.0, -7.3, 0.0, 3.3, 12.55};
  d.far_radius = 150.0;
  return d;
}
const MeshSizes kCoarse{32, 0.2, 10.0, 1.0, 1.0};

// A wire of radius 1 cm inside a grounded cylinder of radius 1 m.
Domain coaxial() {
  Domain d;
  d.coaxial = true;
  d.cylinders = {{0.0, 0.0, 0.01}};
  d.far_radius = 1.0;
  return d;
}
const MeshSizes kCoaxSizes{32, 0.3, 0.1, 1.0, 1.0};

const Mesh& half_plane_mesh() {
  static const Mesh m = make_mesh(half_plane(), kCoarse);
  return m;
}
const Mesh& coaxial_mesh() {
  static const Mesh m = make_mesh(coaxial(), kCoaxSizes);
  return m;
}

double signed_area(const Mesh& m, const std::array<int, 3>& t) {
  const double x0 = m.x[t[0]], y0 = m.y[t[0]];
  return 0.5 * ((m.x[t[1]] - x0) * (m.y[t[2]] - y0) - (m.x[t[2]] - x0) * (m.y[t[1]] - y0));
}

double holes_area(const Domain& d) {
  double a = 0.0;
  for (const Cylinder& c : d.cylinders) {
    a += kPi * c.radius * c.radius;
  }
  return a;
}

struct Shape {
  const char* name;
  const Mesh& mesh;
  Domain domain;
  double area;  // of the exact domain [m2]
};

std::vector<Shape> shapes() {
  const Domain h = half_plane(), c = coaxial();
  return {
      {"half plane", half_plane_mesh(), h, 0.5 * kPi * h.far_radius * h.far_radius - holes_area(h)},
      {"coaxial", coaxial_mesh(), c, kPi * c.far_radius * c.far_radius - holes_area(c)}};
}

TEST(Mesh, TrianglesTileTheDomain) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    // One orientation throughout (no folded triangle), none degenerate; the
    // polygonal boundary cuts off less than 0.5 % of the curved domain.
    const double first = signed_area(s.mesh, s.mesh.triangles.front());
    double smallest = 1e300, sum = 0.0;
    for (const auto& t : s.mesh.triangles) {
      const double a = signed_area(s.mesh, t) * (first > 0.0 ? 1.0 : -1.0);
      smallest = std::min(smallest, a);
      sum += a;
    }
    EXPECT_GT(smallest, 0.0);
    EXPECT_NEAR(sum / s.area, 1.0, 0.005);
  }
}

TEST(Mesh, BoundaryNodesLieOnTheirCurvesWithTheirMarks) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = s.mesh;
    const double R = s.domain.far_radius;
    ASSERT_EQ(m.boundary.size(), m.size());
    std::map<int, int> count;
    for (std::size_t i = 0; i < m.size(); ++i) {
      const int b = m.boundary[i];
      ++count[b];
      const double r = std::hypot(m.x[i], m.y[i]);
      if (b >= 0) {
        ASSERT_LT(b, static_cast<int>(s.domain.cylinders.size()));
        const Cylinder& c = s.domain.cylinders[static_cast<std::size_t>(b)];
        EXPECT_NEAR(std::hypot(m.x[i] - c.x, m.y[i] - c.y) / c.radius, 1.0, 1e-9) << "node " << i;
      } else if (b == kGround) {
        EXPECT_FALSE(s.domain.coaxial);
        EXPECT_EQ(m.y[i], 0.0) << "node " << i;
        EXPECT_LE(std::fabs(m.x[i]), R * (1.0 + 1e-12));
      } else if (b == kFar) {
        EXPECT_NEAR(r / R, 1.0, 1e-9) << "node " << i;
        if (!s.domain.coaxial) {
          EXPECT_GT(m.y[i], 0.0) << "the ends of the ground are ground nodes";
        }
      } else {
        ASSERT_EQ(b, kInterior);
        // Strictly inside: off the ground, inside the far curve, outside every cylinder.
        EXPECT_LT(r, R * (1.0 - 1e-9)) << "node " << i;
        if (!s.domain.coaxial) {
          EXPECT_GT(m.y[i], 0.0) << "node " << i;
        }
        for (const Cylinder& c : s.domain.cylinders) {
          EXPECT_GT(std::hypot(m.x[i] - c.x, m.y[i] - c.y), c.radius * (1.0 + 1e-9))
              << "node " << i;
        }
      }
    }
    for (std::size_t c = 0; c < s.domain.cylinders.size(); ++c) {
      EXPECT_GE(count[static_cast<int>(c)], 32)
          << "conductor " << c;  // kCoarse/kCoaxSizes segments
    }
    EXPECT_GT(count[kFar], 0);
    EXPECT_EQ(count[kGround] > 0, !s.domain.coaxial);
  }
}

TEST(Mesh, BoundaryEdgesAreExactlyTheTriangulationsBoundary) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = s.mesh;
    // An edge used by one triangle only is on the boundary of the domain.
    std::map<std::pair<int, int>, int> uses;
    for (const auto& t : m.triangles) {
      for (int k = 0; k < 3; ++k) {
        const int a = t[k], b = t[(k + 1) % 3];
        ++uses[{std::min(a, b), std::max(a, b)}];
      }
    }
    std::map<std::pair<int, int>, int> listed;
    ASSERT_EQ(m.edges.size(), m.edge_boundary.size());
    for (std::size_t e = 0; e < m.edges.size(); ++e) {
      const int a = m.edges[e][0], b = m.edges[e][1];
      ++listed[{std::min(a, b), std::max(a, b)}];
      // Both ends carry the edge's mark, except that a conductor node wins over
      // ground and far, and the two ends of the ground are ground nodes.
      for (int n : {a, b}) {
        const int mark = m.edge_boundary[e];
        const int node = m.boundary[static_cast<std::size_t>(n)];
        EXPECT_TRUE(node == mark || (mark == kFar && node == kGround && m.y[n] == 0.0))
            << "edge " << e << " mark " << mark << " node " << n << " mark " << node;
      }
    }
    std::size_t outer = 0;
    for (const auto& [edge, n] : uses) {
      ASSERT_LE(n, 2) << edge.first << "-" << edge.second;
      if (n == 1) {
        ++outer;
        EXPECT_EQ(listed.count(edge), 1u)
            << "unlisted boundary edge " << edge.first << "-" << edge.second;
      }
    }
    for (const auto& [edge, n] : listed) {
      EXPECT_EQ(n, 1) << "edge listed twice";
      EXPECT_EQ(uses[edge], 1) << "listed edge " << edge.first << "-" << edge.second
                               << " is not on the boundary";
    }
    EXPECT_EQ(outer, m.edges.size());
  }
}

TEST(Mesh, GroundPointsAreNodesOnTheGround) {
  const Domain d = half_plane();
  const Mesh& m = half_plane_mesh();
  ASSERT_EQ(m.ground_nodes.size(), d.ground_x.size());
  for (std::size_t k = 0; k < d.ground_x.size(); ++k) {
    const int n = m.ground_nodes[k];
    ASSERT_GE(n, 0);
    EXPECT_EQ(m.x[static_cast<std::size_t>(n)], d.ground_x[k]);
    EXPECT_EQ(m.y[static_cast<std::size_t>(n)], 0.0);
    EXPECT_EQ(m.boundary[static_cast<std::size_t>(n)], kGround);
  }
}

// Longest edge of the triangles that have a node within [lo, hi) of (x, y).
double longest_edge_near(const Mesh& m, double x, double y, double lo, double hi) {
  double longest = 0.0;
  for (const auto& t : m.triangles) {
    bool near = false;
    for (int n : t) {
      const double d = std::hypot(m.x[n] - x, m.y[n] - y);
      near = near || (d >= lo && d < hi);
    }
    if (!near) {
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const int a = t[k], b = t[(k + 1) % 3];
      longest = std::max(longest, std::hypot(m.x[a] - m.x[b], m.y[a] - m.y[b]));
    }
  }
  return longest;
}

TEST(Mesh, SizesGradeFromTheConductorsAndFollowTheirSettings) {
  const Domain d = half_plane();
  const Mesh& m = half_plane_mesh();
  for (std::size_t c = 0; c < d.cylinders.size(); ++c) {
    SCOPED_TRACE(c);
    const Cylinder& k = d.cylinders[c];
    // Around the conductor: at least `segments` edges, none longer than
    // about 2 pi r / segments; a few metres away much coarser, but still
    // no coarser than the growth allows.
    const double at_surface = 2.0 * kPi * k.radius / kCoarse.segments;
    int around = 0;
    double surface = 0.0;
    for (std::size_t e = 0; e < m.edges.size(); ++e) {
      if (m.edge_boundary[e] == static_cast<int>(c)) {
        const int a = m.edges[e][0], b = m.edges[e][1];
        surface = std::max(surface, std::hypot(m.x[a] - m.x[b], m.y[a] - m.y[b]));
        ++around;
      }
    }
    EXPECT_GE(around, kCoarse.segments);
    EXPECT_LT(surface, 1.3 * at_surface);
    const double at_5m = longest_edge_near(m, k.x, k.y, 4.5, 5.5);
    EXPECT_GT(at_5m, 10.0 * at_surface);
    EXPECT_LT(at_5m, 2.0 * (at_surface + kCoarse.growth * 5.5));
  }
  // Along the far boundary the size is the far size.
  double far_edge = 0.0;
  for (std::size_t e = 0; e < m.edges.size(); ++e) {
    if (m.edge_boundary[e] == kFar) {
      const int a = m.edges[e][0], b = m.edges[e][1];
      far_edge = std::max(far_edge, std::hypot(m.x[a] - m.x[b], m.y[a] - m.y[b]));
    }
  }
  EXPECT_GT(far_edge, 0.7 * kCoarse.far_size);
  EXPECT_LT(far_edge, 1.3 * kCoarse.far_size);
  // The ground row between the ground points is at the ground size.
  double ground_edge = 0.0;
  for (std::size_t e = 0; e < m.edges.size(); ++e) {
    const int a = m.edges[e][0], b = m.edges[e][1];
    if (m.edge_boundary[e] == kGround && std::fabs(m.x[a]) < 10.0) {
      ground_edge = std::max(ground_edge, std::fabs(m.x[a] - m.x[b]));
    }
  }
  EXPECT_LT(ground_edge, 1.3 * kCoarse.ground_size);
}

TEST(Mesh, HalvingTheScaleRoughlyQuadruplesTheNodes) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    MeshSizes sizes = s.domain.coaxial ? kCoaxSizes : kCoarse;
    sizes.scale = 0.5;
    const Mesh fine = make_mesh(s.domain, sizes);
    const double ratio = static_cast<double>(fine.size()) / static_cast<double>(s.mesh.size());
    EXPECT_GT(ratio, 3.0);
    EXPECT_LT(ratio, 5.0);
  }
}

// gmsh's failures come out as std::runtime_error naming gmsh's reason, never
// as the text gmsh throws, nor as an abort from one of its threads.
TEST(Mesh, AFailureOfTheGeneratorIsAnErrorNamingItsReason) {
  struct Case {
    const char* what;
    Domain domain;
  };
  Domain crossing = half_plane();
  crossing.cylinders[0] = {-6.0, 0.01, 0.03};  // through the ground
  Domain overlapping = half_plane();
  overlapping.cylinders[1] = {-5.98, 15.0, 0.03};  // through the first cylinder
  Domain nowhere = half_plane();
  nowhere.cylinders[0].x = std::nan("");
  for (const Case& c : {Case{"through the ground", crossing},
                        Case{"overlapping", overlapping}, Case{"not a number", nowhere}}) {
    SCOPED_TRACE(c.what);
    try {
      make_mesh(c.domain, kCoarse);
      ADD_FAILURE() << "meshed";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind(std::isnan(c.domain.cylinders[0].x)
                               ? "the mesh generator cannot mesh the domain: "
                               : "the mesh generator failed: ",
                           0),
                0u)
          << what;
      EXPECT_EQ(what.find("no reason given"), std::string::npos) << what;
    }
  }
}

TEST(Mesh, TheGeneratorsMessagesGoToTheCallbackOnlyWhenGiven) {
  std::vector<std::string> messages;
  MeshSizes sizes = kCoarse;
  sizes.messages = [&](const std::string& m) { messages.push_back(m); };
  const Mesh m = make_mesh(half_plane(), sizes);
  EXPECT_EQ(m.size(), half_plane_mesh().size());
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& t) {
    return t.find("Meshing") != std::string::npos;
  }));
}

TEST(Fem, DualCellsTileTheTriangles) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Fem fem = make_fem(s.mesh);
    double triangles = 0.0, cells = 0.0;
    for (double a : fem.area) {
      triangles += a;
    }
    for (double c : fem.cell) {
      EXPECT_GT(c, 0.0);
      cells += c;
    }
    EXPECT_NEAR(cells / triangles, 1.0, 1e-12);
    EXPECT_NEAR(triangles / s.area, 1.0, 0.005);
  }
}

TEST(Fem, EveryDualCellIsClosed) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = s.mesh;
    const Fem fem = make_fem(m);
    // Outward normal times length, summed around each dual cell: the faces
    // to its neighbours and, at the boundary, the halves of its edges.
    std::vector<double> sx(m.size(), 0.0), sy(m.size(), 0.0), perimeter(m.size(), 0.0);
    for (const DualFace& f : fem.faces) {
      // The face lies in its triangle and separates two of its nodes.
      const auto& t = m.triangles[static_cast<std::size_t>(f.triangle)];
      EXPECT_NE(std::find(t.begin(), t.end(), f.from), t.end());
      EXPECT_NE(std::find(t.begin(), t.end(), f.to), t.end());
      // Its normal points from `from` to `to`.
      EXPECT_GT(f.nx * (m.x[f.to] - m.x[f.from]) + f.ny * (m.y[f.to] - m.y[f.from]), 0.0);
      sx[f.from] += f.nx;
      sy[f.from] += f.ny;
      sx[f.to] -= f.nx;
      sy[f.to] -= f.ny;
      perimeter[f.from] += std::hypot(f.nx, f.ny);
      perimeter[f.to] += std::hypot(f.nx, f.ny);
    }
    for (const BoundaryFace& f : fem.boundary_faces) {
      sx[f.node] += f.nx;
      sy[f.node] += f.ny;
      perimeter[f.node] += std::hypot(f.nx, f.ny);
    }
    double worst = 0.0;
    for (std::size_t i = 0; i < m.size(); ++i) {
      worst = std::max(worst, std::hypot(sx[i], sy[i]) / perimeter[i]);
    }
    EXPECT_LT(worst, 1e-10);  // round-off of coordinates up to 150 m over cells of millimetres
  }
}

TEST(Fem, BoundaryFacesPointOutOfTheDomain) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = s.mesh;
    const Fem fem = make_fem(m);
    EXPECT_EQ(fem.boundary_faces.size(), 2 * m.edges.size());
    double ground = 0.0, far = 0.0;
    for (const BoundaryFace& f : fem.boundary_faces) {
      const double x = m.x[f.node], y = m.y[f.node];
      const double length = std::hypot(f.nx, f.ny);
      if (f.boundary == kGround) {
        EXPECT_EQ(f.nx, 0.0);
        EXPECT_LT(f.ny, 0.0);  // down, out of the half plane
        ground += length;
      } else if (f.boundary == kFar) {
        EXPECT_GT((f.nx * x + f.ny * y) / (length * std::hypot(x, y)), 0.99);
        far += length;
      } else {
        ASSERT_GE(f.boundary, 0);
        const Cylinder& c = s.domain.cylinders[static_cast<std::size_t>(f.boundary)];
        // Into the conductor, which is outside the domain.
        EXPECT_LT((f.nx * (x - c.x) + f.ny * (y - c.y)) / (length * c.radius), -0.99);
      }
    }
    const double R = s.domain.far_radius;
    if (s.domain.coaxial) {
      EXPECT_EQ(ground, 0.0);
      EXPECT_NEAR(far / (2.0 * kPi * R), 1.0, 0.005);
    } else {
      EXPECT_NEAR(ground / (2.0 * R), 1.0, 1e-12);
      EXPECT_NEAR(far / (kPi * R), 1.0, 0.005);
      // The ground length the nodes own is the whole ground.
      double owned = 0.0;
      for (std::size_t i = 0; i < m.size(); ++i) {
        EXPECT_TRUE(fem.ground_length[i] == 0.0 || m.boundary[i] == kGround) << "node " << i;
        owned += fem.ground_length[i];
      }
      EXPECT_NEAR(owned / (2.0 * R), 1.0, 1e-12);
    }
  }
}

TEST(Fem, GradientOfALinearPotentialIsExact) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = s.mesh;
    const Fem fem = make_fem(m);
    // V = 7 + 2 x - 5 y [V]: E = (-2, 5) V/m in every triangle.
    std::vector<double> V(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
      V[i] = 7.0 + 2.0 * m.x[i] - 5.0 * m.y[i];
    }
    std::vector<double> Ex, Ey;
    field_of(m, fem, V, Ex, Ey);
    ASSERT_EQ(Ex.size(), m.triangles.size());
    ASSERT_EQ(Ey.size(), m.triangles.size());
    double worst = 0.0;
    for (std::size_t t = 0; t < Ex.size(); ++t) {
      worst = std::max({worst, std::fabs(Ex[t] + 2.0), std::fabs(Ey[t] - 5.0)});
    }
    EXPECT_LT(worst, 1e-8);
  }
}

}  // namespace
}  // namespace ionbelt::field
