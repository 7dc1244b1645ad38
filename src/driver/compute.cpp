// The computation of an accepted case; see compute.h.
#include "driver/compute.h"

#include "driver/units.h"
#include "electro/mango.h"
#include "ionflow/efld.h"
#include "model/constants.h"

namespace ionbelt {

void store_constants(B& b) {
  b.PI = kPi;
  b.EPS0 = kEps0;
  b.CK = kCK;
}

std::int64_t compute_case(AREA& area, B& b, OUT& out, OnsetVoltages& VON, std::ostream& console,
                          std::ostream& report, PointStatuses* status, Threads threads) {
  const bool english = area.IUNIT != 2;
  if (english) {
    english_to_metric(area);
  }
  MANGO(area, b);
  onset_voltages(area, b, VON);
  const std::int64_t steps = EFLD(area, b, out, console, report, status, threads);
  if (english) {
    metric_to_english(area);
  }
  return steps;
}

}  // namespace ionbelt
