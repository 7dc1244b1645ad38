// Field lines of a solved cross-section, followed from the ground upwards
// along the field with midpoint steps, to the conductor they end on or out
// of a region. Metres.
#pragma once

#include <utility>
#include <vector>

#include "field/ion_field.h"
#include "field/locator.h"

namespace ionbelt::field {

// x from x0 to x1, y from 0 to y1 [m].
struct Region {
  double x0, x1, y1;
  bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= 0.0 && y <= y1; }
};

constexpr int kMaxFieldLineSteps = 2000;

// Field line from the ground at x [m], followed in steps of h upwards along
// the field (away from the ground, against E under a positive pole) until it
// reaches a conductor (its last point then on the surface), leaves the
// region, leaves the mesh or has taken kMaxFieldLineSteps. Points in metres; fewer
// than two when the field at the start is not usable.
std::vector<std::pair<double, double>> field_line(const Locator& locator, const Problem& problem,
                                                  const Region& region, double x, double h);

}  // namespace ionbelt::field
