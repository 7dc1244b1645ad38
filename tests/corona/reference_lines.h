// The lines of tests/reference/corona_reference.py as the noise and
// interference formulas see them, with that script's maximum gradients, so
// that the formula tests do not depend on the gradient code.
#pragma once

#include <vector>

#include "corona/corona_bundle.h"

namespace ionbelt::corona::test {

// A symmetric bipole: negative pole at x = -P/2, positive at +P/2.
inline std::vector<CoronaBundle> bipole(double H, double P, int n, double d, double g_max) {
  return {{-P / 2, H, n, d, g_max, -1}, {P / 2, H, n, d, g_max, +1}};
}

// A: +-500 kV, 4 x 30.6 mm at 0.457 m, H 15 m, P 15 m (the worked case).
inline std::vector<CoronaBundle> line_a() { return bipole(15.0, 15.0, 4, 3.06, 22.52567914189551); }
// B: +-800 kV, 6 x 33.6 mm at 0.45 m, H 20 m, P 22 m.
inline std::vector<CoronaBundle> line_b() { return bipole(20.0, 22.0, 6, 3.36, 23.50525589077682); }
// C: +300 kV monopole, one 45 mm conductor at 12 m, x = 0.
inline std::vector<CoronaBundle> line_c() { return {{0.0, 12.0, 1, 4.5, 19.123309653279975, +1}}; }
// D: +-400 kV, 2 x 1.602 in at 18 in, H 45 ft, P 36 ft (a foot 0.3048 m).
inline std::vector<CoronaBundle> line_d() {
  return bipole(45 * 0.3048, 36 * 0.3048, 2, 1.602 * 2.54, 22.972479963515983);
}

}  // namespace ionbelt::corona::test
