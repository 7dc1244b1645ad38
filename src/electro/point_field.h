// Potential and field direction at one point of the cross-section, from the
// bundle line charges Q and their ground images (-Q at the mirrored height).
#pragma once

#include <ostream>

#include "model/records.h"

namespace ionbelt {

// VP [V] := potential at (XV, YV) [m]: sum of CK Q(k) ln(rho/r), with r and
// rho the distances to bundle k and to its image. The sum is held in double.
void VOLTS(const AREA& area, B& b);

// EY, EX := unit vector along the field at (XE, YE) [m]. Sets IZERO to 0, or
// to 1 when the field magnitude EM is below 0.001 V/m (NaN counts as weak),
// in which case EX and EY keep their values. Below 0.1 V/m it writes the
// field to `console`; below 0.001 V/m also the line " IZERO =1".
void EXYM(AREA& area, B& b, std::ostream& console);

}  // namespace ionbelt
