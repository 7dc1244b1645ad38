// Decimal text of numbers as std::to_chars writes it: the shortest decimal of
// a single-precision value and the printf-defined forms with a precision,
// against cases worked by hand and, where the C++ library has the
// floating-point std::to_chars, against it over a spread of values.
#include "model/float_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace ionbelt {
namespace {

float from_bits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

struct ShortestCase {
  float value;
  const char* expected;
};

TEST(FloatText, ShortestIsFewestDigitsInTheShorterForm) {
  const float inf = std::numeric_limits<float>::infinity();
  // clang-format off
  const ShortestCase cases[] = {
      {1.8f, "1.8"},                 // 1.79999995: two digits read back
      {550.0f, "550"},
      {-30.0f, "-30"},
      {0.3f, "0.3"},
      {100.0f, "100"},               // plain 3 characters, 1e+02 five
      {10000.0f, "10000"},           // 5 against 1e+04's 5: plain on a tie
      {100000.0f, "1e+05"},          // 6 against 5
      {0.001f, "0.001"},             // 5 against 1e-03's 5
      {0.0001f, "1e-04"},            // 6 against 5
      {1.5e-7f, "1.5e-07"},
      {2e20f, "2e+20"},
      {123456789.0f, "123456792"},   // the float 123456792: whole, so its exact digits
      {16777216.0f, "16777216"},     // 2^24: the float above is 2 away, below 1
      {1.00000012f, "1.0000001"},    // the float after 1
      {0.99999994f, "0.99999994"},   // the float before 1
      {3.40282347e38f, "3.4028235e+38"},
      {from_bits(1), "1e-45"},       // the least subnormal, 1.4e-45
      {0.0f, "0"},
      {-0.0f, "-0"},
      {inf, "inf"},
      {-inf, "-inf"},
      {from_bits(0x7fc00000u), "nan"},
      {from_bits(0xffc00000u), "-nan"},
  };
  // clang-format on
  for (const ShortestCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(shortest_text(c.value), c.expected);
  }
}

struct PrecisionCase {
  double value;
  std::chars_format format;
  int precision;
  const char* expected;
};

TEST(FloatText, PrecisionFormsArePrintfs) {
  using F = std::chars_format;
  // clang-format off
  const PrecisionCase cases[] = {
      {1.005, F::fixed, 2, "1.00"},         // 1.00499999999999989...
      {2.5, F::fixed, 0, "2"},              // an exact tie rounds to even
      {-0.0, F::fixed, 2, "-0.00"},
      {-1e-9, F::fixed, 2, "-0.00"},
      {1234.5, F::general, 3, "1.23e+03"},
      {0.000123456, F::general, 3, "0.000123"},
      {1e-5, F::general, 3, "1e-05"},
      {25.0, F::general, 4, "25"},
      {1234.5, F::scientific, 2, "1.23e+03"},
  };
  // clang-format on
  for (const PrecisionCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(precision_text(c.value, c.format, c.precision), c.expected);
  }
}

#if defined(__cpp_lib_to_chars)
// Every 65537th bit pattern (all exponents, both signs, NaNs), the floats
// around each power of two (where the rounding interval is lopsided), and
// decimals of up to three digits as a case file gives them.
TEST(FloatText, ShortestAgreesWithToChars) {
  const auto agree = [](float f) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    return shortest_text(f) == std::string(text, end);
  };
  int differ = 0;
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 65537) {
    differ += agree(from_bits(static_cast<std::uint32_t>(bits))) ? 0 : 1;
  }
  for (std::uint32_t exponent = 0; exponent < 256; ++exponent) {
    for (std::uint32_t d = 0; d < 7; ++d) {
      const std::uint32_t bits = (exponent << 23) + d - 3;
      differ += agree(from_bits(bits)) ? 0 : 1;
      differ += agree(from_bits(bits | 0x80000000u)) ? 0 : 1;
    }
  }
  for (int e = -12; e <= 12; ++e) {
    for (int m = 1; m < 1000; ++m) {
      const std::string text = std::to_string(m) + "e" + std::to_string(e);
      differ += agree(std::strtof(text.c_str(), nullptr)) ? 0 : 1;
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(FloatText, PrecisionAgreesWithToChars) {
  using F = std::chars_format;
  int differ = 0;
  for (double v :
       {0.0, -0.0, 0.004999, 0.005, 1.5, 2.5, -7.125, 33.3333, 1e-7, 123456.789, 1e22, -4.2e-300}) {
    for (F format : {F::fixed, F::scientific, F::general}) {
      for (int precision = 0; precision <= 6; ++precision) {
        char text[400];
        const auto end = std::to_chars(text, text + sizeof text, v, format, precision).ptr;
        differ += precision_text(v, format, precision) == std::string(text, end) ? 0 : 1;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}
#endif

}  // namespace
}  // namespace ionbelt
