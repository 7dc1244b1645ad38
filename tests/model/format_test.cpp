// Fixed-column notation: rounding, overflow to asterisks, the exponential form.
#include "model/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ionbelt {
namespace {

struct RealCase {
  double value;
  int w, d;
  const char* expected;
};

TEST(Format, RealFixedPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  // clang-format off
  const RealCase cases[] = {
      {-30.0, 8, 2, "  -30.00"},
      {6.125, 5, 2, " 6.12"},        // exact tie rounds to even
      {6.375, 5, 2, " 6.38"},        // exact tie rounds to even
      {double(0.1f), 6, 2, "  0.10"},
      {-0.0, 5, 2, "-0.00"},         // negative zero keeps its sign
      {-0.001, 6, 2, " -0.00"},      // a negative value that rounds to zero too
      {0.0, 8, 2, "    0.00"},
      {99999.994, 8, 2, "99999.99"},
      {99999.996, 8, 2, "********"}, // rounds to 100000.00, one column too many
      {-9999.99, 8, 2, "-9999.99"},
      {-10000.0, 8, 2, "********"},
      {59.96, 4, 1, "60.0"},
      {1.602, 6, 3, " 1.602"},
      {std::nan(""), 6, 2, "******"},
      {inf, 8, 1, "********"},
      {-inf, 8, 1, "********"},
  };
  // clang-format on
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(fmt_real(c.value, c.w, c.d), c.expected);
  }
}

TEST(Format, ExponentialForm) {
  const double inf = std::numeric_limits<double>::infinity();
  // clang-format off
  const RealCase cases[] = {
      {0.123e-3, 10, 3, " 0.123E-03"},
      {-0.457e-5, 10, 3, "-0.457E-05"},
      {0.0, 10, 3, " 0.000E+00"},
      {-0.0, 10, 3, "-0.000E+00"},
      {1.0, 10, 3, " 0.100E+01"},
      {0.9996, 10, 3, " 0.100E+01"},      // rounding carries into the exponent
      {0.12345, 10, 3, " 0.123E+00"},
      {0.3125, 10, 3, " 0.312E+00"},       // exact tie rounds to even
      {0.12351, 10, 3, " 0.124E+00"},
      {7847.9, 12, 6, "0.784790E+04"},
      {-7847.9, 12, 6, "-.784790E+04"},    // needs w + 1 columns: drops the 0
      {-7847.9, 13, 6, "-0.784790E+04"},
      {1.0e-40, 10, 3, " 0.100E-39"},
      {3.4e38, 10, 3, " 0.340E+39"},
      {std::nan(""), 10, 3, "**********"},
      {-inf, 12, 6, "************"},
      {1.0, 5, 3, "*****"},
  };
  // clang-format on
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(fmt_exp(c.value, c.w, c.d), c.expected);
  }
}

TEST(Format, IntegerAndText) {
  EXPECT_EQ(fmt_int(1, 2), " 1");
  EXPECT_EQ(fmt_int(24, 2), "24");
  EXPECT_EQ(fmt_int(100, 2), "**");
  EXPECT_EQ(fmt_int(-5, 2), "-5");
  EXPECT_EQ(fmt_int(-10, 2), "**");
  EXPECT_EQ(fmt_int(15234, 8), "   15234");
  EXPECT_EQ(fmt_int(INT32_MIN, 8), "********");
  EXPECT_EQ(fmt_text("POS", 3, 4), "POS ");
  EXPECT_EQ(fmt_text("ABCDEF", 6, 4), "ABCD");
  EXPECT_EQ(blanks(3), "   ");
}

}  // namespace
}  // namespace ionbelt
