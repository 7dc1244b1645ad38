// Conversion of an English case to metric before the computation and back
// before the report, in place, with single-precision factors (a metre is
// 3.28 feet both ways). Lengths: feet <-> metres; DIAM: inches <-> mm;
// SPAC: inches <-> cm. A metric case is never converted.
#pragma once

#include "model/records.h"

namespace ionbelt {

void english_to_metric(AREA& area);
void metric_to_english(AREA& area);

// One length with the same factors [ft -> m, m -> ft].
real feet_to_metres(real feet);
real metres_to_feet(real metres);

}  // namespace ionbelt
