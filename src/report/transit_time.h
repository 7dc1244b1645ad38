// Split of an ion transit time [s] into whole hours, whole minutes and seconds.
#pragma once

#include <cstdint>

#include "model/real.h"

namespace ionbelt {

struct HoursMinutesSeconds {
  std::int32_t hours;
  std::int32_t minutes;
  real seconds;
};

// Hours are TTR times 1/3600 rounded to single precision (a little above
// 1/3600), not TTR divided by 3600; the rest in double. Seconds of 59.95 or
// more print as 60.0: nothing carries into the minutes.
HoursMinutesSeconds split_transit_time(real TTR);

}  // namespace ionbelt
