// The run of one case: constants, input, conversion to metric, computation,
// conversion back, report.
#include "driver/ionbelt.h"

#include <memory>
#include <ostream>

#include "driver/onset.h"
#include "driver/units.h"
#include "electro/mango.h"
#include "ionflow/efld.h"
#include "model/constants.h"
#include "model/exit_status.h"
#include "model/fatal_error.h"
#include "model/records.h"
#include "report/report.h"

namespace ionbelt {

int IONBELT(Console& console) {
  AREA area{};
  B b{};
  OUT out{};
  b.PI = kPi;
  b.EPS0 = kEps0;
  b.CK = kCK;

  int IERR = 0;
  std::unique_ptr<std::ostream> report;
  ENTER(IERR, area, console, report);
  if (IERR == 1) {
    return kExitRefused;
  }
  const bool english = area.IUNIT != 2;
  if (english) {
    english_to_metric(area);
  }
  MANGO(area, b);
  OnsetVoltages VON{};
  onset_voltages(area, b, VON);
  EFLD(area, b, out, console.out, *report);
  if (english) {
    metric_to_english(area);
  }
  write_report(area, out, VON, *report);
  report->flush();
  if (!*report) {
    throw FatalError("cannot write the report file SKYRUN.OUT");
  }
  return kExitRan;
}

}  // namespace ionbelt
