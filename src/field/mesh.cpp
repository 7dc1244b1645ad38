// The mesh of the cross-section; see mesh.h.
#include "field/mesh.h"

#include <gmsh.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace ionbelt::field {
namespace {

constexpr double kPi = 3.14159265358979323846;

// gmsh keeps one global model: one mesh at a time.
std::mutex gmsh_mutex;

// A full circle of four arcs; returns its arc tags (counter-clockwise).
std::vector<int> circle(double cx, double cy, double r, double size) {
  const int centre = gmsh::model::geo::addPoint(cx, cy, 0.0, size);
  int points[4];
  for (int i = 0; i < 4; ++i) {
    const double a = kPi / 2.0 * i;
    points[i] = gmsh::model::geo::addPoint(cx + r * std::cos(a), cy + r * std::sin(a), 0.0, size);
  }
  std::vector<int> arcs;
  for (int i = 0; i < 4; ++i) {
    arcs.push_back(gmsh::model::geo::addCircleArc(points[i], centre, points[(i + 1) % 4]));
  }
  return arcs;
}

// The generator's messages since `logged` of them were passed on, to
// `sizes.messages`.
void pass_messages(const MeshSizes& sizes, std::size_t& logged) {
  if (!sizes.messages) {
    return;
  }
  std::vector<std::string> log;
  gmsh::logger::get(log);
  for (; logged < log.size(); ++logged) {
    sizes.messages(log[logged]);
  }
}

// Triangles whose area is nothing beside their longest edge squared (three
// nodes in a row).
std::size_t flat_triangles(const Mesh& mesh) {
  std::size_t flat = 0;
  for (const auto& t : mesh.triangles) {
    const double ax = mesh.x[t[1]] - mesh.x[t[0]], ay = mesh.y[t[1]] - mesh.y[t[0]];
    const double bx = mesh.x[t[2]] - mesh.x[t[0]], by = mesh.y[t[2]] - mesh.y[t[0]];
    const double cx = bx - ax, cy = by - ay;
    const double longest =
        std::max({ax * ax + ay * ay, bx * bx + by * by, cx * cx + cy * cy});
    if (!(std::fabs(ax * by - ay * bx) > 1e-9 * longest)) {
      ++flat;
    }
  }
  return flat;
}

// The first error gmsh logged after the first `seen` messages (the errors it
// does not throw), "" when none; `seen` becomes the count logged.
std::string logged_error(std::size_t& seen) {
  std::vector<std::string> log;
  gmsh::logger::get(log);
  std::string error;
  for (std::size_t i = seen; i < log.size() && error.empty(); ++i) {
    if (log[i].rfind("Error", 0) == 0) {
      error = log[i].substr(std::min(log[i].size(), log[i].find_first_not_of(": ", 5)));
    }
  }
  seen = log.size();
  return error;
}

// gmsh's reason for a failure: the text it threw, else its last error.
std::string failure(const std::string& thrown) {
  std::string last;
  try {
    gmsh::logger::getLastError(last);
  } catch (...) {
  }
  std::string why = !thrown.empty() ? thrown : last;
  while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
    why.pop_back();
  }
  return "the mesh generator failed: " + (why.empty() ? std::string("no reason given") : why);
}

}  // namespace

Mesh make_mesh(const Domain& domain, const MeshSizes& sizes) {
  // gmsh meshes a NaN for ever: such a domain never reaches it.
  bool finite = std::isfinite(domain.far_radius) && domain.far_radius > 0.0 &&
                std::isfinite(sizes.scale) && sizes.scale > 0.0;
  for (const Cylinder& c : domain.cylinders) {
    finite = finite && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.radius) &&
             c.radius > 0.0;
  }
  for (const double x : domain.ground_x) {
    finite = finite && std::isfinite(x);
  }
  if (!finite) {
    throw std::runtime_error(
        "the mesh generator cannot mesh the domain: a position or size is not a positive finite "
        "number");
  }
  std::lock_guard<std::mutex> lock(gmsh_mutex);
  gmsh::initialize(0, nullptr, false);
  // Nothing on the terminal (initialize turns it on); no question ever asked
  // on standard output nor its answer read from standard input (NoPopup takes
  // the default answer of any question; ExpertMode drops the "very large
  // mesh: do you really want to continue?" one, whose wait on standard input
  // held the program); errors logged rather than thrown (initialize has them
  // thrown: one thrown inside the generator's parallel regions, even on one
  // thread, would abort the program); one thread.
  gmsh::option::setNumber("General.Terminal", 0);
  gmsh::option::setNumber("General.NoPopup", 1);
  gmsh::option::setNumber("General.ExpertMode", 1);  // (no "very large mesh" question either)
  gmsh::option::setNumber("General.AbortOnError", 0);
  gmsh::option::setNumber("General.Verbosity", sizes.messages ? 5 : 1);
  gmsh::option::setNumber("General.NumThreads", 1);
  gmsh::option::setNumber("Mesh.MaxNumThreads1D", 1);
  gmsh::option::setNumber("Mesh.MaxNumThreads2D", 1);
  gmsh::option::setNumber("Mesh.MaxNumThreads3D", 1);
  gmsh::logger::start();
  std::size_t logged = 0;
  const auto finish = [] {
    gmsh::logger::stop();  // (else its messages stay for the next mesh)
    gmsh::finalize();
  };
  gmsh::model::add("cross-section");
  Mesh mesh;
  try {
    const double R = domain.far_radius;
    const double far = sizes.far_size * sizes.scale;
    std::map<int, int> curve_boundary;  // curve tag -> Boundary or conductor index
    std::map<int, int> curve_cylinder;  // curve tag -> cylinder, for the conductors' curves
    std::vector<int> outer;             // the outer loop
    std::vector<std::vector<int>> holes;
    for (std::size_t i = 0; i < domain.cylinders.size(); ++i) {
      const Cylinder& c = domain.cylinders[i];
      const double size = 2.0 * kPi * c.radius / sizes.segments * sizes.scale;
      std::vector<int> arcs = circle(c.x, c.y, c.radius, size);
      for (int arc : arcs) {
        curve_boundary[arc] = c.conductor >= 0 ? c.conductor : static_cast<int>(i);
        curve_cylinder[arc] = static_cast<int>(i);
      }
      holes.push_back(arcs);
    }
    if (domain.coaxial) {
      const Cylinder& c = domain.cylinders.at(0);
      outer = circle(c.x, c.y, R, far);
      for (int arc : outer) {
        curve_boundary[arc] = static_cast<int>(Boundary::Far);
      }
    } else {
      // The ground from -R to R through every ground point, then the far half circle.
      std::vector<double> xs = domain.ground_x;
      xs.push_back(-R);
      xs.push_back(R);
      std::sort(xs.begin(), xs.end());
      xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
      const double ground = sizes.ground_size * sizes.scale;
      std::vector<int> points;
      for (double x : xs) {
        points.push_back(gmsh::model::geo::addPoint(x, 0.0, 0.0, std::fabs(x) >= R ? far : ground));
      }
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const int line = gmsh::model::geo::addLine(points[i], points[i + 1]);
        curve_boundary[line] = static_cast<int>(Boundary::Ground);
        outer.push_back(line);
      }
      const int centre = gmsh::model::geo::addPoint(0.0, 0.0, 0.0, far);
      const int top = gmsh::model::geo::addPoint(0.0, R, 0.0, far);
      const int a1 = gmsh::model::geo::addCircleArc(points.back(), centre, top);
      const int a2 = gmsh::model::geo::addCircleArc(top, centre, points.front());
      curve_boundary[a1] = curve_boundary[a2] = static_cast<int>(Boundary::Far);
      outer.push_back(a1);
      outer.push_back(a2);
    }
    std::vector<int> loops = {gmsh::model::geo::addCurveLoop(outer)};
    for (const std::vector<int>& hole : holes) {
      loops.push_back(gmsh::model::geo::addCurveLoop(hole));
    }
    gmsh::model::geo::addPlaneSurface(loops);
    gmsh::model::geo::synchronize();
    std::size_t seen = 0;
    if (const std::string error = logged_error(seen); !error.empty()) {
      throw error;
    }

    // Size, a function of the position that the generator calls: from each
    // cylinder's own surface size growing with the distance from its surface
    // (so that a thin earth wire's fine elements do not spread over the
    // bundles), fine along the ground row, at most the far size out to
    // far_size / far_growth from the origin and a fixed fraction of the
    // distance beyond, where the field and the densities barely change.
    struct Near {
      double x, y, radius, size;
    };
    std::vector<Near> near;
    for (const Cylinder& c : domain.cylinders) {
      near.push_back({c.x, c.y, c.radius,
                      std::min(far, 2.0 * kPi * c.radius / sizes.segments * sizes.scale)});
    }
    // (A coaxial domain keeps the far size out to its outer cylinder.)
    const double far_growth = domain.coaxial ? 0.0 : sizes.far_growth * sizes.scale;
    const double growth = sizes.growth * sizes.scale;
    const bool row = !domain.coaxial && !domain.ground_x.empty();
    double lo = 0.0, hi = 0.0;
    if (row) {
      const auto [first, last] = std::minmax_element(domain.ground_x.begin(), domain.ground_x.end());
      lo = *first - 1.0;
      hi = *last + 1.0;
    }
    const double ground = sizes.ground_size * sizes.scale;
    const double ground_growth = sizes.ground_growth * sizes.scale;
    gmsh::model::mesh::setSizeCallback(
        [=](int, int, double x, double y, double) {
          double size = std::max(far, far_growth * std::hypot(x, y));
          for (const Near& c : near) {
            const double distance = std::max(0.0, std::hypot(x - c.x, y - c.y) - c.radius);
            size = std::min(size, c.size + growth * distance);
          }
          if (row) {
            // Along the ground row (1 m beyond its ends, 1 m up) the ground
            // size, growing by ground_growth per metre from there.
            const double along = std::max({0.0, lo - x, x - hi});
            const double up = std::max(0.0, y - 1.0);
            size = std::min(size, ground + ground_growth * std::hypot(along, up));
          }
          return size;
        });
    gmsh::option::setNumber("Mesh.MeshSizeExtendFromBoundary", 0);
    gmsh::option::setNumber("Mesh.MeshSizeFromPoints", 0);
    gmsh::option::setNumber("Mesh.MeshSizeFromCurvature", 0);
    // Frontal-Delaunay. Where it fails, or leaves triangles of no area (it
    // lays some flat along the ground of a domain a few kilometres wide: its
    // random factor times the smallest size over the domain's size nears the
    // machine's precision), MeshAdapt, slower but sound there.
    // gmsh's node tag -> node; -1: a node of the triangles not yet numbered,
    // kNone: no node of the triangles.
    constexpr int kNone = -2;
    std::vector<int> index;
    const int attempts[] = {6, 1};
    for (const int algorithm : attempts) {
      gmsh::option::setNumber("Mesh.Algorithm", algorithm);
      gmsh::model::mesh::clear();
      gmsh::model::mesh::generate(2);
      const bool last = algorithm == attempts[std::size(attempts) - 1];
      if (const std::string error = logged_error(seen); !error.empty()) {
        if (last) {
          throw error;
        }
        gmsh::logger::write(error + ": meshing again", "warning");
        continue;
      }

      // Nodes of the triangles (the circle centres are geometry points only),
      // numbered from 0 in gmsh's order.
      mesh = Mesh{};
      std::vector<std::size_t> tags;
      std::vector<double> coords, parametric;
      gmsh::model::mesh::getNodes(tags, coords, parametric, -1, -1, false, false);
      std::vector<std::size_t> elements, nodes;
      gmsh::model::mesh::getElementsByType(2, elements, nodes);
      std::size_t top = 0;
      for (const std::size_t tag : tags) {
        top = std::max(top, tag);
      }
      for (const std::size_t tag : nodes) {
        top = std::max(top, tag);
      }
      index.assign(top + 1, kNone);
      for (const std::size_t tag : nodes) {
        index[tag] = -1;
      }
      for (std::size_t i = 0; i < tags.size(); ++i) {
        int& used = index[tags[i]];
        if (used == -1) {
          used = static_cast<int>(mesh.x.size());
          mesh.x.push_back(coords[3 * i]);
          mesh.y.push_back(coords[3 * i + 1]);
        }
      }
      for (std::size_t e = 0; e < elements.size(); ++e) {
        mesh.triangles.push_back(
            {index[nodes[3 * e]], index[nodes[3 * e + 1]], index[nodes[3 * e + 2]]});
      }
      const std::size_t flat = flat_triangles(mesh);
      if (flat == 0) {
        break;
      }
      const std::string what = std::to_string(flat) + " triangles of no area";
      if (last) {
        throw what + " (the domain is too wide for its finest elements)";
      }
      gmsh::logger::write(what + ": meshing again", "warning");
    }
    mesh.boundary.assign(mesh.x.size(), static_cast<int>(Boundary::Interior));
    mesh.surface.assign(mesh.x.size(), -1);
    // Boundary edges and nodes: conductor marks win over ground and far.
    for (const auto& [curve, mark] : curve_boundary) {
      std::vector<std::size_t> edge_tags, edge_nodes;
      gmsh::model::mesh::getElementsByType(1, edge_tags, edge_nodes, curve);
      for (std::size_t e = 0; e < edge_tags.size(); ++e) {
        const int a = index[edge_nodes[2 * e]];
        const int b = index[edge_nodes[2 * e + 1]];
        if (a < 0 || b < 0) {
          throw std::string("a node of the boundary lies in no triangle");
        }
        mesh.edges.push_back({a, b});
        mesh.edge_boundary.push_back(mark);
        for (int n : {a, b}) {
          if (mesh.boundary[n] < 0 && (mark >= 0 || mesh.boundary[n] == -1)) {
            mesh.boundary[n] = mark;
          }
          if (mark >= 0) {
            mesh.surface[n] = curve_cylinder[curve];
          }
        }
      }
    }
    // The node of each ground point: the nearest node on the ground.
    for (double gx : domain.ground_x) {
      int best = -1;
      for (std::size_t n = 0; n < mesh.size(); ++n) {
        if (mesh.boundary[n] == static_cast<int>(Boundary::Ground) &&
            (best < 0 || std::fabs(mesh.x[n] - gx) < std::fabs(mesh.x[best] - gx))) {
          best = static_cast<int>(n);
        }
      }
      mesh.ground_nodes.push_back(best);
    }
  } catch (const std::bad_alloc&) {
    finish();
    throw;
  } catch (const std::string& thrown) {  // gmsh throws its error messages as text
    pass_messages(sizes, logged);
    const std::string why = failure(thrown);
    finish();
    throw std::runtime_error(why);
  } catch (const std::exception& e) {
    pass_messages(sizes, logged);
    const std::string why = failure(e.what());
    finish();
    throw std::runtime_error(why);
  } catch (...) {
    pass_messages(sizes, logged);
    const std::string why = failure("");
    finish();
    throw std::runtime_error(why);
  }
  pass_messages(sizes, logged);
  finish();
  if (mesh.triangles.empty()) {
    throw std::runtime_error("the mesh generator made no triangles");
  }
  return mesh;
}

}  // namespace ionbelt::field
