// The row of ground calculation positions from start, end and increment.
#pragma once

#include "model/records.h"

namespace ionbelt {

enum class GroundRow { Ok, IncMustBePositive, IncMustBeNegative };

// Fills NX and XG(1..NX). The running position is a double-precision sum of
// the single-precision increment, never rounded between steps; each position
// is stored rounded to single precision, and a position that the sum carries
// past XEND is not included. At most 100 positions, without a message.
GroundRow ground_points(real XSTART, real XEND, real XINC, AREA& area);

}  // namespace ionbelt
