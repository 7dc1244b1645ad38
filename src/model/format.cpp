// Fixed-column notation; see format.h.
#include "model/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ionbelt {
namespace {

std::string stars(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

std::string right(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) {
    return stars(w);
  }
  return blanks(w - static_cast<int>(s.size())) + s;
}

}  // namespace

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

std::string fmt_real(double value, int w, int d) {
  if (!std::isfinite(value)) {
    return stars(w);
  }
  // glibc prints the exact binary value rounded to nearest, ties to even,
  // and keeps the sign of a negative zero or of a value that rounds to zero.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", d, value);
  return right(buf, w);
}

std::string fmt_exp(double value, int w, int d) {
  if (!std::isfinite(value) || d < 1) {
    return stars(w);
  }
  // d significant digits as d.ddd-1 e x, then shifted to 0.dddd E x+1.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", d - 1, value);
  const char* p = buf;
  const bool negative = (*p == '-');
  if (negative) {
    ++p;
  }
  std::string digits;
  for (; *p != 'e'; ++p) {
    if (*p != '.') {
      digits += *p;
    }
  }
  const int exp10 = std::atoi(p + 1);
  const int shown = (value == 0.0) ? 0 : exp10 + 1;
  const int mag = std::abs(shown);
  if (mag > 99) {
    return stars(w);
  }
  char tail[8];
  std::snprintf(tail, sizeof tail, "E%c%02d", shown < 0 ? '-' : '+', mag);
  std::string text = "0." + digits + tail;
  if (negative) {
    text = (static_cast<int>(text.size()) + 1 > w) ? "-" + text.substr(1) : "-" + text;
  }
  return right(text, w);
}

std::string fmt_g(double value, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, value);
  return buf;
}

std::string fmt_decimals(double value, int decimals) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::string fmt_int(std::int64_t value, int w) { return right(std::to_string(value), w); }

std::string fmt_text(const char* s, int len, int w) {
  std::string out(static_cast<std::size_t>(w), ' ');
  for (int i = 0; i < w && i < len; ++i) {
    out[static_cast<std::size_t>(i)] = s[i];
  }
  return out;
}

}  // namespace ionbelt
