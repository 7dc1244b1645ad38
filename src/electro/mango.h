// Electrostatic description of the line: equivalent bundle diameters, the
// potential coefficients of the bundles above a conducting ground (images at
// mirrored heights), their inverse, and the bundle line charges.
#pragma once

#include "model/records.h"

namespace ionbelt {

// Fills DEQ(1..NB) [m], the leading NB x NB block of P (potential
// coefficients [m/F], then their inverse [F/m]) and Q(1..NB) [C/m] from KV.
// Lengths must be metric: XB, YB in m, DIAM in mm, SPAC in cm.
void MANGO(AREA& area, B& b);

}  // namespace ionbelt
