// Reading and checking of a case file: titles, unit letter, onset gradients
// and mobilities, ground positions, integration increment, bundle lines and
// the coincident-bundle check. Fills AREA in the case's own units, scaling
// only the onset gradients (kV/cm -> V/cm) and mobilities (cm2/V s -> m2/V s).
#pragma once

#include <istream>
#include <ostream>

#include "model/records.h"

namespace ionbelt {

// Reads the case from `in`. Messages go to `console`, except the geometry
// messages, which go to `report`. Sets IERR to 1 when the case is refused and
// never sets it back to 0.
void read_case(int& IERR, AREA& area, std::istream& in, std::ostream& console,
               std::ostream& report);

}  // namespace ionbelt
