// English <-> metric conversion of the case lengths; see units.h.
#include "driver/units.h"

#include "model/constants.h"

namespace ionbelt {
namespace {

// The product is formed in double and rounded to single once, on storing, so each direction adds
// one rounding to a value.
void scale(real& value, real factor) { value = store(D(value) * D(factor)); }

}  // namespace

real feet_to_metres(real feet) { return store(D(feet) * D(kFeetToMetres)); }
real metres_to_feet(real metres) { return store(D(metres) * D(kMetresToFeet)); }

// Neither direction looks at or changes IUNIT, so the record does not show which units it holds: a
// second call in the same direction would scale the lengths twice.
void english_to_metric(AREA& area) {
  scale(area.STEP, kFeetToMetres);
  for (int i = 1; i <= area.NB; ++i) {
    scale(area.XB(i), kFeetToMetres);
    scale(area.YB(i), kFeetToMetres);
    scale(area.SPAC(i), kInchesToCentimetres);
    scale(area.DIAM(i), kInchesToMillimetres);
  }
  for (int k = 1; k <= area.NX; ++k) {
    scale(area.XG(k), kFeetToMetres);
  }
}

// DEQ is not scaled back and stays in metres.
void metric_to_english(AREA& area) {
  scale(area.STEP, kMetresToFeet);
  for (int i = 1; i <= area.NB; ++i) {
    scale(area.SPAC(i), kCentimetresToInches);
    scale(area.XB(i), kMetresToFeet);
    scale(area.YB(i), kMetresToFeet);
    scale(area.DIAM(i), kMillimetresToInches);
  }
  for (int k = 1; k <= area.NX; ++k) {
    scale(area.XG(k), kMetresToFeet);
  }
}

}  // namespace ionbelt
