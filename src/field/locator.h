// Sampling of a solved cross-section at any point: the triangle that holds
// the point, found through a grid of buckets, and the potential and ion
// densities interpolated linearly in it (the field is constant on a
// triangle). Metres, volts, V/m, ions/m3.
#pragma once

#include <vector>

#include "field/ion_field.h"

namespace ionbelt::field {

// The potential, the field and the two densities at a point.
struct Sample {
  double V, Ex, Ey, n_pos, n_neg;  // [V], [V/m], [V/m], [1/m3], [1/m3]
};
class Locator {
 public:
  explicit Locator(const Solution& solution);
  // False outside the mesh (inside a conductor, beyond the far boundary).
  bool at(double x, double y, Sample& sample) const;

 private:
  const Solution& s_;
  double x0_, y0_, cell_;
  int nx_, ny_;
  std::vector<std::vector<int>> buckets_;
};

}  // namespace ionbelt::field
