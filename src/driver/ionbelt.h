// The run of one case from start to stop.
#pragma once

#include "input/enter.h"

namespace ionbelt {

// Runs one case with the given console, its flux lines on up to `threads`
// threads; returns the exit status (ran 0, refused 1). Throws FatalError for
// console and file failures.
int IONBELT(Console& console, int threads = 1);

}  // namespace ionbelt
