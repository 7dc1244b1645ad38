// Sampling of a solved cross-section; see locator.h.
#include "field/locator.h"

#include <algorithm>

namespace ionbelt::field {

// Finds the mesh triangle that holds a point and interpolates the solution there. The constructor
// lays a uniform grid over the mesh's extent and lists each triangle in every cell its bounding
// box touches, so at() need test only the triangles of the one cell the point falls in. The
// solution is held by reference and must outlive the locator.
Locator::Locator(const Solution& solution) : s_(solution) {
  const Mesh& m = solution.mesh;
  const auto [xl, xh] = std::minmax_element(m.x.begin(), m.x.end());
  const auto [yl, yh] = std::minmax_element(m.y.begin(), m.y.end());
  x0_ = *xl;
  y0_ = *yl;
  const double span = std::max(*xh - *xl, *yh - *yl);
  cell_ = span / 400.0;
  // The extra cell keeps points on the upper edge inside the grid: 200 m by 100 m gives cells of
  // 0.5 m, hence 401 by 201.
  nx_ = static_cast<int>((*xh - *xl) / cell_) + 1;
  ny_ = static_cast<int>((*yh - *yl) / cell_) + 1;
  buckets_.resize(static_cast<std::size_t>(nx_ * ny_));
  for (std::size_t t = 0; t < m.triangles.size(); ++t) {
    double lx = 1e300, hx = -1e300, ly = 1e300, hy = -1e300;
    for (int n : m.triangles[t]) {
      lx = std::min(lx, m.x[static_cast<std::size_t>(n)]);
      hx = std::max(hx, m.x[static_cast<std::size_t>(n)]);
      ly = std::min(ly, m.y[static_cast<std::size_t>(n)]);
      hy = std::max(hy, m.y[static_cast<std::size_t>(n)]);
    }
    for (int i = static_cast<int>((lx - x0_) / cell_); i <= static_cast<int>((hx - x0_) / cell_);
         ++i) {
      for (int j = static_cast<int>((ly - y0_) / cell_); j <= static_cast<int>((hy - y0_) / cell_);
           ++j) {
        if (i >= 0 && i < nx_ && j >= 0 && j < ny_) {
          buckets_[static_cast<std::size_t>(j * nx_ + i)].push_back(static_cast<int>(t));
        }
      }
    }
  }
}

bool Locator::at(double x, double y, Sample& sample) const {
  const int i = static_cast<int>((x - x0_) / cell_);
  const int j = static_cast<int>((y - y0_) / cell_);
  // The cast truncates towards zero, so a point less than a cell below x0_ or y0_ still gets index
  // 0; the triangle test then turns it away.
  if (i < 0 || i >= nx_ || j < 0 || j >= ny_) {
    return false;
  }
  const Mesh& m = s_.mesh;
  for (const int t : buckets_[static_cast<std::size_t>(j * nx_ + i)]) {
    const auto& n = m.triangles[static_cast<std::size_t>(t)];
    const double x0 = m.x[n[0]], y0 = m.y[n[0]];
    const double x1 = m.x[n[1]], y1 = m.y[n[1]];
    const double x2 = m.x[n[2]], y2 = m.y[n[2]];
    const double d = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2);
    const double a = ((y1 - y2) * (x - x2) + (x2 - x1) * (y - y2)) / d;
    const double b = ((y2 - y0) * (x - x2) + (x0 - x2) * (y - y2)) / d;
    const double c = 1.0 - a - b;
    // a, b and c are the weights of the three corners and sum to 1; a negative one puts the point
    // outside. The small tolerance keeps rounding from losing a point on an edge shared by two
    // triangles, where the first one listed wins.
    if (a < -1e-9 || b < -1e-9 || c < -1e-9) {
      continue;
    }
    const auto mix = [&](const std::vector<double>& v) {
      return a * v[n[0]] + b * v[n[1]] + c * v[n[2]];
    };
    sample.V = mix(s_.V);
    sample.Ex = s_.Ex[static_cast<std::size_t>(t)];
    sample.Ey = s_.Ey[static_cast<std::size_t>(t)];
    sample.n_pos = mix(s_.n_pos);
    sample.n_neg = mix(s_.n_neg);
    return true;
  }
  return false;
}

}  // namespace ionbelt::field
