// Colour scales of the maps; see colour_scale.h.
#include "svg/colour_scale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ionbelt::svg {
namespace {

// Sequential palette from dark blue-violet to yellow (perceptually even),
// as RGB stops at equal spacing.
struct Rgb {
  double r, g, b;
};
constexpr Rgb kPalette[] = {{68, 1, 84},    {72, 40, 120},  {62, 73, 137},  {49, 104, 142},
                            {38, 130, 142}, {31, 158, 137}, {53, 183, 121}, {110, 206, 88},
                            {181, 222, 43}, {253, 231, 37}};

}  // namespace

std::string palette_colour(double t) {
  constexpr int last = static_cast<int>(std::size(kPalette)) - 1;
  t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0) * last;
  const int i = std::min(static_cast<int>(t), last - 1);
  const double f = t - i;
  const Rgb& a = kPalette[i];
  const Rgb& b = kPalette[i + 1];
  const int rgb[3] = {static_cast<int>(std::lround(a.r + f * (b.r - a.r))),
                      static_cast<int>(std::lround(a.g + f * (b.g - a.g))),
                      static_cast<int>(std::lround(a.b + f * (b.b - a.b)))};
  const char* const hex = "0123456789abcdef";
  std::string s = "#";
  for (const int c : rgb) {
    s += hex[c / 16];
    s += hex[c % 16];
  }
  return s;
}

}  // namespace ionbelt::svg
