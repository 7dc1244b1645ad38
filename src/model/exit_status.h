// Exit statuses of the program and of the companion programs.
#pragma once

namespace ionbelt {

constexpr int kExitRan = 0;           // the case ran and the report was written; every limit holds
constexpr int kExitRefused = 1;       // the case reader refused the case (or the user gave up)
constexpr int kExitFatal = 2;         // console or file failure, or (companion) a bad command line
constexpr int kExitLimits = 3;        // ionbelt-profile: a limit is exceeded or cannot be confirmed
constexpr int kExitNotConverged = 4;  // ionbelt-field: the iteration did not converge (the
                                      // results are written all the same, marked as such)

}  // namespace ionbelt
