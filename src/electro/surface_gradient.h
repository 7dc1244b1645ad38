// Mean surface gradient of one subconductor of a bundle from its line charge.
#pragma once

#include "model/real.h"

namespace ionbelt {

// 10 Q / (pi eps0 DIAM NCOND) [V/cm], with Q in C/m, pi_eps0 = pi x eps0 in
// F/m and DIAM in millimetres: the factor 10 is x 1000 for mm -> m and
// x 1/100 for V/m -> V/cm.
inline double mean_surface_gradient(real Q, double pi_eps0, real DIAM, real NCOND) {
  return 10.0 * D(Q) / (pi_eps0 * D(DIAM) * D(NCOND));
}

}  // namespace ionbelt
