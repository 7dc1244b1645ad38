// Exit statuses of a run.
#pragma once

namespace ionbelt {

constexpr int kExitRan = 0;      // the case ran and the report was written
constexpr int kExitRefused = 1;  // the case reader refused the case (or the user gave up)
constexpr int kExitFatal = 2;    // console or file failure; nothing computed, no report

}  // namespace ionbelt
