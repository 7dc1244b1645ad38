// Exit statuses of the program and of the companion tool.
#pragma once

namespace ionbelt {

constexpr int kExitRan = 0;      // the case ran and the report was written; every limit holds
constexpr int kExitRefused = 1;  // the case reader refused the case (or the user gave up)
constexpr int kExitFatal = 2;    // console or file failure, or (companion) a bad command line
constexpr int kExitLimits = 3;   // companion: a limit is exceeded or cannot be confirmed

}  // namespace ionbelt
