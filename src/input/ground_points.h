// The row of ground calculation positions from start, end and increment.
#pragma once

#include <cstddef>
#include <vector>

#include "model/records.h"

namespace ionbelt {

enum class GroundRow { Ok, IncMustBePositive, IncMustBeNegative };

// Fills NX and XG(1..NX). The running position is a double-precision sum of
// the single-precision increment, never rounded between steps; each position
// is stored rounded to single precision, and a position that the sum carries
// past XEND is not included. At most 100 positions, without a message; `cut`,
// when given, tells whether the row stopped there before reaching XEND.
GroundRow ground_points(real XSTART, real XEND, real XINC, AREA& area, bool* cut = nullptr);

// The same row with at most `most` positions, into `xs`; returns whether the
// row stopped there before reaching XEND. The sign of XINC must match the
// direction (or XEND equal XSTART).
bool ground_row(real XSTART, real XEND, real XINC, std::size_t most, std::vector<real>& xs);

}  // namespace ionbelt
