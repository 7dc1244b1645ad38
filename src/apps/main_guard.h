// What the main of every companion program does around its run: closed
// standard descriptors reopened on /dev/null (so that no file the run opens
// takes their number), and every failure that escapes the run (out of
// memory, an exception nobody expected) turned into exit status 2 with one
// line "<program>: <what>" on standard error, never an abort.
#pragma once

#include <functional>

namespace ionbelt {

int guarded_main(const char* program, const std::function<int()>& run);

}  // namespace ionbelt
