// What the plots of the programs share on a page: the minus sign, axis steps
// and tick labels, text elements, estimated text widths, powers of ten.
// Pixels; the y pixel axis points down.
#pragma once

#include <string>
#include <string_view>

#include "svg/writer.h"

namespace ionbelt::svg {

// A leading hyphen replaced by the typographic minus sign (U+2212).
std::string with_minus_sign(std::string s);

// Smallest of 1, 2, 5 x 10^n that is at least `raw` (> 0, finite): an axis step.
double nice_step(double raw);

// A <text> element at (x, y) [px] with its font size and anchor.
void text_element(Writer& out, double x, double y, const std::string& text, double font_size,
                  const char* anchor, const Attributes& more = {});

// Tick value v on an axis of step `step` (1, 2 or 5 x 10^n): as many decimals
// as the step needs, the same for every tick of the axis.
std::string tick_text(double v, double step);

// Estimated width [px] of `text` (valid UTF-8, not escaped) in a regular
// sans-serif face (sized on DejaVu Sans, the widest of the fonts the
// documents name, and rounded up); bold is wider.
double text_width(std::string_view text, double font_size, bool bold);

// "10" and the exponent in superscript digits, e.g. 10⁴ or 10⁻².
std::string power_of_ten_text(int exponent);

}  // namespace ionbelt::svg
