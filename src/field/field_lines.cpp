// Field lines of a solved cross-section; see field_lines.h.
#include "field/field_lines.h"

#include <algorithm>
#include <cmath>

namespace ionbelt::field {
namespace {

// Unit vector along sign * E at (x, y); false outside the mesh or where the
// field is zero or not finite.
bool direction(const Locator& locator, double x, double y, double sign, double& dx, double& dy) {
  Sample s{};
  if (!std::isfinite(x) || !std::isfinite(y) || !locator.at(x, y, s)) return false;
  const double magnitude = std::hypot(s.Ex, s.Ey);
  if (!(magnitude > 0.0) || !std::isfinite(magnitude)) return false;
  dx = sign * s.Ex / magnitude;
  dy = sign * s.Ey / magnitude;
  return true;
}

// Index of the first conductor that the segment a-b touches (within `slack`
// of its surface), -1 for none.
int conductor_hit(const Problem& problem, double ax, double ay, double bx, double by,
                  double slack) {
  const std::vector<Cylinder>& cylinders = problem.domain.cylinders;
  for (std::size_t k = 0; k < cylinders.size(); ++k) {
    const Cylinder& c = cylinders[k];
    const double ux = bx - ax, uy = by - ay;
    const double length2 = ux * ux + uy * uy;
    double t = length2 > 0.0 ? ((c.x - ax) * ux + (c.y - ay) * uy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    if (std::hypot(ax + t * ux - c.x, ay + t * uy - c.y) <= c.radius + slack) {
      return static_cast<int>(k);
    }
  }
  return -1;
}

}  // namespace

std::vector<std::pair<double, double>> field_line(const Locator& locator, const Problem& problem,
                                                  const Region& region, double x, double h) {
  std::vector<std::pair<double, double>> points;
  double dx = 0.0, dy = 0.0;
  // The field just above the ground; the ground itself lies on the mesh's edge.
  if (!direction(locator, x, 1e-3 * h, 1.0, dx, dy)) return points;
  const double sign = dy >= 0.0 ? 1.0 : -1.0;
  points.push_back({x, 0.0});
  double px = x, py = 0.0;
  for (int step = 0; step < kMaxFieldLineSteps; ++step) {
    if (!direction(locator, px, std::max(py, 1e-3 * h), sign, dx, dy)) break;
    double mx = dx, my = dy;
    direction(locator, px + 0.5 * h * dx, py + 0.5 * h * dy, sign, mx, my);
    const double nx = px + h * mx, ny = py + h * my;
    const int hit = conductor_hit(problem, px, py, nx, ny, 0.1 * h);
    if (hit >= 0) {
      const Cylinder& c = problem.domain.cylinders[static_cast<std::size_t>(hit)];
      const double d = std::hypot(px - c.x, py - c.y);
      if (d > 0.0) {
        points.push_back({c.x + (px - c.x) * c.radius / d, c.y + (py - c.y) * c.radius / d});
      }
      break;
    }
    px = nx;
    py = ny;
    points.push_back({px, py});
    if (!region.contains(px, py)) break;
  }
  return points;
}

}  // namespace ionbelt::field
