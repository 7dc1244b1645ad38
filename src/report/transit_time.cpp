// Transit time split; see transit_time.h.
#include "report/transit_time.h"

namespace ionbelt {

// Takes hours, minutes and seconds in turn, each from the fraction the last one left: 3725 s gives
// 1, 2 and about 5.
HoursMinutesSeconds split_transit_time(real TTR) {
  constexpr real kPerHour = 1.0f / 3600.0f;  // 0.00027777778
  const double H = D(TTR) * D(kPerHour);
  HoursMinutesSeconds t{};
  t.hours = to_int32(H);
  const double M = (H - t.hours) * 60.0;
  t.minutes = to_int32(M);
  t.seconds = store((M - t.minutes) * 60.0);
  return t;
}

}  // namespace ionbelt
