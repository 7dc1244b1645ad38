// A case's bundles as their real subconductors; see subconductors.h.
#include "field/subconductors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corona/bundle_gradient.h"
#include "driver/compute.h"
#include "model/case_labels.h"
#include "model/float_text.h"

namespace ionbelt::field {
namespace {

// Places a bundle's conductors round its centre and tests whether a whole case can be laid out
// that way. The test first examines each bundle alone and keeps its cylinders, then compares the
// kept cylinders of each pair of bundles. Geometry is worked out on the metric copy, while labels
// and the quoted number come from the case as read.
constexpr double kPi = 3.14159265358979323846;

}  // namespace

std::vector<Cylinder> subconductors(double x, double y, int n, double r, double s, int conductor) {
  const double R = corona::bundle_radius(n, s);
  std::vector<Cylinder> cylinders;
  for (int k = 0; k < n; ++k) {
    // For n = 2 the angles are 0 and pi, side by side; for n = 4 they are -45, 45, 135 and 225
    // degrees.
    const double angle = -0.5 * kPi + kPi / n + 2.0 * kPi * k / n;
    cylinders.push_back({x + R * std::cos(angle), y + R * std::sin(angle), r, conductor});
  }
  return cylinders;
}

std::vector<std::string> subconductor_problems(const AREA& read) {
  const Electrostatics e = case_electrostatics(read);  // metres, DIAM in mm, SPAC in cm
  const AREA& m = e.metric;
  std::vector<std::string> problems;
  // Every bundle's subconductors, empty where its number or spacing is refused.
  std::vector<std::vector<Cylinder>> laid(static_cast<std::size_t>(m.NB) + 1);
  for (int i = 1; i <= m.NB; ++i) {
    const double n = D(m.NCOND(i));
    // Halves the diameter while converting: 30 mm gives r = 0.015 m, and 45 cm gives s = 0.45 m.
    const double r = 0.0005 * D(m.DIAM(i)), s = 0.01 * D(m.SPAC(i));
    // Written as a negation so that NaN is refused too, before the cast to int below.
    if (!(n >= 1.0 && n <= kMaxSubconductors && std::floor(n) == n)) {
      problems.push_back("bundle " + bundle_label(read, i) + " has " +
                         shortest_text(read.NCOND(i)) +
                         " subconductors: --subconductors meshes each one and needs a whole "
                         "number from 1 to " +
                         std::to_string(kMaxSubconductors));
      continue;
    }
    if (n > 1.0 && !(s > 2.0 * r)) {
      problems.push_back("bundle " + bundle_label(read, i) +
                         ": its subconductors overlap: their spacing is " + metres_text(s) +
                         ", their diameter " + metres_text(2.0 * r));
      continue;
    }
    // Bundles count from 1 here, conductors from 0.
    laid[static_cast<std::size_t>(i)] =
        subconductors(D(m.XB(i)), D(m.YB(i)), static_cast<int>(n), r, s, i - 1);
    double lowest = HUGE_VAL;
    for (const Cylinder& c : laid[static_cast<std::size_t>(i)]) {
      lowest = std::min(lowest, c.y);
    }
    // A bundle reported here stays laid out, so it is still compared with the others.
    if (!(lowest > r)) {
      problems.push_back("bundle " + bundle_label(read, i) +
                         " reaches the ground: its lowest subconductor's centre is " +
                         metres_text(lowest) + " high, its radius " + metres_text(r));
    }
  }
  for (int i = 1; i <= m.NB; ++i) {
    for (int j = i + 1; j <= m.NB; ++j) {
      double nearest = HUGE_VAL, radii = 0.0;
      for (const Cylinder& a : laid[static_cast<std::size_t>(i)]) {
        for (const Cylinder& b : laid[static_cast<std::size_t>(j)]) {
          const double apart = std::hypot(a.x - b.x, a.y - b.y);
          // Compares gaps, not centre distances, since radii differ between bundles: 0.50 m apart
          // with radii adding to 0.04 is nearer than 0.48 with 0.01.
          if (apart - (a.radius + b.radius) < nearest - radii) {
            nearest = apart;
            radii = a.radius + b.radius;
          }
        }
      }
      // A refused bundle has no cylinders, so nearest stays infinite and nothing is reported;
      // touching counts as overlap.
      if (!(nearest > radii)) {
        problems.push_back("bundles " + bundle_label(read, i) + " and " + bundle_label(read, j) +
                           " overlap: their nearest subconductors' centres are " +
                           metres_text(nearest) + " apart, their radii add up to " +
                           metres_text(radii));
      }
    }
  }
  return problems;
}

}  // namespace ionbelt::field
