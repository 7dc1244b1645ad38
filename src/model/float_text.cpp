// Shortest decimal of a single-precision value; see float_text.h.
#include "model/float_text.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ionbelt {
namespace {

// A decimal D x 10^E with the digits of D [1 to 9 of them, no sign].
struct Decimal {
  std::uint64_t digits = 0;
  int exponent = 0;
};

std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) {
    p *= 10;
  }
  return p;
}

// True when the decimal, read as the reader of a case file reads a number
// (strtof, correctly rounded), gives back `value` (> 0, finite).
bool reads_back(const Decimal& d, float value) {
  char text[48];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(d.digits),
                d.exponent);
  return std::strtof(text, nullptr) == value;
}

// The p-digit decimal nearest to `value` (> 0, finite), correctly rounded by
// printf (to even on a tie), as digits and the exponent of its last digit.
Decimal nearest(float value, int p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(value));
  Decimal d;
  const char* c = text;
  for (; *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') {  // skips the decimal point, whatever the locale
      d.digits = d.digits * 10 + static_cast<std::uint64_t>(*c - '0');
    }
  }
  d.exponent = std::atoi(c + 1) - (p - 1);
  return d;
}

// A p-digit decimal that reads back to `value`, the nearest such; none
// (digits 0) when there is none. When the nearest p-digit decimal does not
// read back, the value's rounding interval lies on the other side of it, so
// only its neighbour there can (below a power of ten the p-digit decimals
// are ten times closer).
Decimal with_digits(float value, int p) {
  const Decimal n = nearest(value, p);
  if (reads_back(n, value)) {
    return n;
  }
  const std::uint64_t top = power_of_ten(p);
  Decimal up = n;
  up.digits += 1;
  if (up.digits == top) {
    up = {top / 10, n.exponent + 1};
  }
  if (reads_back(up, value)) {
    return up;
  }
  Decimal down = n;
  if (n.digits == top / 10) {
    down = {top - 1, n.exponent - 1};
  } else {
    down.digits -= 1;
  }
  if (reads_back(down, value)) {
    return down;
  }
  return {};
}

std::string exponent_text(int e) {
  char text[16];
  std::snprintf(text, sizeof text, "e%c%02d", e < 0 ? '-' : '+', std::abs(e));
  return text;
}

}  // namespace

std::string shortest_text(float value) {
  if (std::isnan(value)) {
    return std::signbit(value) ? "-nan" : "nan";
  }
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) {
    return sign + "inf";
  }
  if (value == 0.0f) {
    return sign + "0";
  }
  const float magnitude = std::fabs(value);
  // Some p-digit decimal reads back for every p from the least that does
  // (a p-digit decimal is also one of p + 1 digits), and 9 always does:
  // search for the least.
  int low = 1, high = 9;
  Decimal found = with_digits(magnitude, 9);
  while (low < high) {
    const int p = (low + high) / 2;
    const Decimal d = with_digits(magnitude, p);
    if (d.digits != 0) {
      found = d;
      high = p;
    } else {
      low = p + 1;
    }
  }
  while (found.digits % 10 == 0) {
    found.digits /= 10;
    found.exponent += 1;
  }
  const std::string digits = std::to_string(found.digits);
  const int count = static_cast<int>(digits.size());
  const int lead = found.exponent + count - 1;  // exponent of the first digit

  std::string scientific = digits.substr(0, 1);
  if (count > 1) {
    scientific += '.' + digits.substr(1);
  }
  scientific += exponent_text(lead);

  std::string plain;
  if (found.exponent >= 0) {
    // A whole number: all its digits, exact (as many as the shortest padded with zeros).
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(magnitude));
    plain = text;
  } else if (lead >= 0) {
    const auto point = static_cast<std::size_t>(lead + 1);
    plain = digits.substr(0, point) + '.' + digits.substr(point);
  } else {
    plain = "0." + std::string(static_cast<std::size_t>(-lead - 1), '0') + digits;
  }
  return sign + (plain.size() <= scientific.size() ? plain : scientific);
}

std::string precision_text(double value, std::chars_format format, int precision) {
  // The longest %f of a double has 309 digits before the point.
  std::string text(static_cast<std::size_t>(precision < 0 ? 6 : precision) + 400, '\0');
  int n = 0;
  if (format == std::chars_format::fixed) {
    n = std::snprintf(text.data(), text.size(), "%.*f", precision, value);
  } else if (format == std::chars_format::scientific) {
    n = std::snprintf(text.data(), text.size(), "%.*e", precision, value);
  } else {
    n = std::snprintf(text.data(), text.size(), "%.*g", precision, value);
  }
  text.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  // printf writes the decimal point of the C library's locale, which no
  // program here changes; a '.' whatever it is, as std::to_chars writes.
  const char* point = std::localeconv()->decimal_point;
  if (std::strcmp(point, ".") != 0) {
    const std::size_t at = text.find(point);
    if (at != std::string::npos) {
      text.replace(at, std::strlen(point), ".");
    }
  }
  return text;
}

}  // namespace ionbelt
