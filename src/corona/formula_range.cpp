// The ranges of the noise and interference formulas; see formula_range.h.
#include "corona/formula_range.h"

#include <cmath>
#include <cstddef>

namespace ionbelt::corona {

const char* out_of_range_name(OutOfRange range) {
  switch (range) {
    case OutOfRange::Gradient:
      return "gradient";
    case OutOfRange::Distance:
      return "distance";
    case OutOfRange::Negative:
      return "negative";
    case OutOfRange::None:
      break;
  }
  return "";
}

bool gradient_in_range(double g_max, int n, double s, double r) {
  if (!(std::isfinite(g_max) && g_max > 0.0)) {
    return false;
  }
  return n == 1 || s / r >= kMinSpacingOverRadius;
}

namespace {

// True when a bundle that `counts` has a gradient out of range.
template <class Counts>
bool any_gradient_out(const std::vector<CoronaBundle>& bundles,
                      const std::vector<bool>& gradient_ok, Counts counts) {
  for (std::size_t i = 0; i < bundles.size(); ++i) {
    if (counts(bundles[i]) && !(i < gradient_ok.size() && gradient_ok[i])) {
      return true;
    }
  }
  return false;
}

// NaN (no level at all) or -inf (no bundle that contributes): not a value
// out of range.
bool no_level(double level) { return std::isnan(level) || level == -HUGE_VAL; }

}  // namespace

OutOfRange noise_range(const std::vector<CoronaBundle>& bundles,
                       const std::vector<bool>& gradient_ok, double level) {
  if (no_level(level)) {
    return OutOfRange::None;
  }
  if (any_gradient_out(bundles, gradient_ok,
                       [](const CoronaBundle& b) { return b.polarity != 0; })) {
    return OutOfRange::Gradient;
  }
  if (std::isinf(level)) {
    return OutOfRange::Distance;  // the receiver at a bundle centre
  }
  return level < 0.0 ? OutOfRange::Negative : OutOfRange::None;
}

OutOfRange interference_range(const std::vector<CoronaBundle>& bundles,
                              const std::vector<bool>& gradient_ok, double x, double level,
                              const InterferenceOptions& options) {
  if (no_level(level)) {
    return OutOfRange::None;
  }
  if (any_gradient_out(bundles, gradient_ok,
                       [](const CoronaBundle& b) { return b.polarity > 0; })) {
    return OutOfRange::Gradient;
  }
  double nearest = HUGE_VAL;
  for (const CoronaBundle& b : bundles) {
    if (b.polarity > 0) {
      nearest = std::fmin(nearest, std::hypot(x - b.x, b.height - options.antenna_height));
    }
  }
  if (!(nearest <= kMaxInterferenceDistance) || std::isinf(level)) {
    return OutOfRange::Distance;
  }
  return level < 0.0 ? OutOfRange::Negative : OutOfRange::None;
}

}  // namespace ionbelt::corona
