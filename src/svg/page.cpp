// What the plots share on a page; see page.h.
#include "svg/page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "model/real.h"

namespace ionbelt::svg {
namespace {

// Estimated advance [em] of the character starting with byte c, in a regular
// sans-serif face. Sized on DejaVu Sans, the widest font of the list, and
// rounded up, so that a title of wide capitals is not taken for a short one.
double char_em(unsigned char c) {
  if ((c & 0xC0u) == 0x80u) return 0.0;  // UTF-8 continuation byte
  if (c >= 0x80) return 1.0;             // other scripts: up to a full em
  if (std::string_view("MWmw@%").find(static_cast<char>(c)) != std::string_view::npos) return 1.0;
  if (std::string_view(" .,:;'!|()[]/\\-ijlrtfIJ").find(static_cast<char>(c)) !=
      std::string_view::npos) {
    return 0.4;
  }
  if ((c >= 'A' && c <= 'Z') ||
      std::string_view("#&+<=>^~").find(static_cast<char>(c)) != std::string_view::npos) {
    return 0.8;
  }
  return 0.65;
}

}  // namespace

double text_width(std::string_view text, double font_size, bool bold) {
  double em = 0.0;
  for (const char c : text) em += char_em(static_cast<unsigned char>(c));
  return em * font_size * (bold ? 1.12 : 1.0);  // bold W of DejaVu Sans: 1.10 em
}

std::string with_minus_sign(std::string s) {
  if (!s.empty() && s[0] == '-') s.replace(0, 1, "\u2212");
  return s;
}

double nice_step(double raw) {
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  if (fraction <= 1.0 + 1e-9) return magnitude;
  if (fraction <= 2.0 + 1e-9) return 2.0 * magnitude;
  if (fraction <= 5.0 + 1e-9) return 5.0 * magnitude;
  return 10.0 * magnitude;
}

void text_element(Writer& out, double x, double y, const std::string& text, double font_size,
                  const char* anchor, const Attributes& more) {
  Attributes attributes{{"x", x}, {"y", y}, {"font-size", font_size}, {"text-anchor", anchor}};
  attributes.insert(attributes.end(), more.begin(), more.end());
  out.text("text", attributes, text);
}

std::string tick_text(double v, double step) {
  if (std::fabs(v) < step * 1e-6) v = 0.0;
  const int exponent = ionbelt::to_int32(std::floor(std::log10(step) + 1e-9));
  std::string s;
  if (exponent >= -6 && exponent <= 9 && std::fabs(v) < 1e15) {
    s = svg::number(v, std::chars_format::fixed, std::max(0, -exponent));
  } else {
    s = svg::number(v, std::chars_format::general, 3);
  }
  return with_minus_sign(s);
}

std::string power_of_ten_text(int exponent) {
  static const char* const digits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                       "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string s = "10";
  if (exponent < 0) s += "\u207B";
  for (const char c : std::to_string(std::abs(exponent))) s += digits[c - '0'];
  return s;
}

}  // namespace ionbelt::svg
