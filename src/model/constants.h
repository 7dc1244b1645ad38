// Physical constants and unit-conversion factors, as the single-precision
// values that the run stores and uses.
#pragma once

#include "model/real.h"

namespace ionbelt {

constexpr real kPi = 3.1415927f;    // pi
constexpr real kEps0 = 8.854e-12f;  // permittivity of free space [F/m]
constexpr real kCK = 1.8e10f;       // 1/(2 pi eps0), taken as the literal 1.8e10 [m/F]

// English <-> metric, a metre taken as 3.28 feet in both directions.
constexpr real kFeetToMetres = 0.30487806f;  // 1/3.28
constexpr real kMetresToFeet = 3.28f;
constexpr real kInchesToMillimetres = 25.4f;
constexpr real kMillimetresToInches = 0.039370079f;  // 1/25.4
constexpr real kInchesToCentimetres = 2.54f;
constexpr real kCentimetresToInches = 0.39370078f;  // 1/2.54

}  // namespace ionbelt
