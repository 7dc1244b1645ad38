// A conductor bundle as the audible-noise and radio-interference formulas see
// it: where it is, its subconductors, and the maximum surface gradient that
// drives its corona.
#pragma once

namespace ionbelt::corona {

struct CoronaBundle {
  double x;         // horizontal position of the bundle centre [m]
  double height;    // height of the bundle centre above ground [m]
  int n;            // subconductors
  double diameter;  // subconductor diameter d [cm]
  double g_max;     // maximum surface gradient, the mean of the subconductor maxima
                    // (Markt-Mengele's g_max), as a magnitude [kV/cm]
  int polarity;     // > 0 positive pole, < 0 negative pole; 0 an earth wire or a
                    // conductor at 0 kV, which has no corona and contributes nothing
};

}  // namespace ionbelt::corona
