// Real-to-integer conversion: truncation toward zero, INT32_MIN out of range.
#include "model/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ionbelt {
namespace {

TEST(ToInt32, TruncatesTowardZeroAndMapsOutOfRangeToMin) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    std::int32_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {2.9, 2}, {-2.9, -2}, {0.0, 0}, {-0.5, 0},
      {2147483647.0, 2147483647}, {2147483647.5, 2147483647},
      {2147483648.0, INT32_MIN}, {-2147483648.0, INT32_MIN}, {-2147483648.9, INT32_MIN},
      {-2147483649.0, INT32_MIN}, {std::nan(""), INT32_MIN}, {inf, INT32_MIN}, {-inf, INT32_MIN},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(to_int32(c.value), c.expected);
  }
}

}  // namespace
}  // namespace ionbelt
