// The run of one case from start to stop.
#pragma once

#include "input/enter.h"

namespace ionbelt {

// Runs one case with the given console; returns the exit status (ran 0,
// refused 1). Throws FatalError for console and file failures.
int IONBELT(Console& console);

}  // namespace ionbelt
