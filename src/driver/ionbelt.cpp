// The run of one case: constants, input, computation, report.
#include "driver/ionbelt.h"

#include <memory>
#include <ostream>

#include "driver/compute.h"
#include "model/exit_status.h"
#include "model/fatal_error.h"
#include "model/records.h"
#include "report/report.h"

namespace ionbelt {

int IONBELT(Console& console) {
  AREA area{};
  B b{};
  OUT out{};
  store_constants(b);

  int IERR = 0;
  std::unique_ptr<std::ostream> report;
  ENTER(IERR, area, console, report);
  if (IERR == 1) {
    return kExitRefused;
  }
  OnsetVoltages VON{};
  compute_case(area, b, out, VON, console.out, *report);
  write_report(area, out, VON, *report);
  report->flush();
  if (!*report) {
    throw FatalError("cannot write the report file SKYRUN.OUT");
  }
  return kExitRan;
}

}  // namespace ionbelt
