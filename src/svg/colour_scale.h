// Colour scales of the maps: a sequential palette from dark blue-violet to
// yellow (perceptually even), and a scale of colour levels over a value range,
// linear or in decades.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ionbelt::svg {

// "#rrggbb" of the palette at t in [0, 1] (NaN: 0).
std::string palette_colour(double t);

// A scale of `levels` colours from `lo` to `hi` (log10 values on a log
// scale); empty when there is nothing to draw.
struct ColourScale {
  bool empty = true;
  bool log = false;
  double lo = 0.0, hi = 1.0;
  int levels = 1;
  bool over = false;  // values above hi, drawn in the top colour
  struct Tick {
    double value;  // on the scale (log10 on a log scale)
    std::string label;
  };
  std::vector<Tick> ticks;

  // Level of value v, -1 for no colour (not finite, below a log scale).
  int level(double v) const {
    if (empty || !std::isfinite(v)) return -1;
    if (log) {
      if (!(v > 0.0)) return -1;
      v = std::log10(v);
      if (v < lo) return -1;
    }
    const int k = static_cast<int>(std::floor((v - lo) / (hi - lo) * levels));
    return std::clamp(k, 0, levels - 1);
  }
  std::string colour(int k) const { return palette_colour((k + 0.5) / levels); }
};

}  // namespace ionbelt::svg
