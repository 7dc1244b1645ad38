// How many threads a computation may use.
#pragma once

namespace ionbelt {

struct Threads {
  // At most `count` threads; with `always`, even for work too small to gain
  // from them (tests of the parallel path use this).
  Threads(int count = 1, bool always = false) : count(count), always(always) {}  // NOLINT
  int count;
  bool always;
};

}  // namespace ionbelt
