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
namespace {

// The end of every run that reaches it: messages lost on the console (a full
// device, a closed output) make the run fail, even when the report is written.
int finish(Console& console, int status) {
  console.out.flush();
  if (!console.out) {
    throw FatalError("cannot write to the console");
  }
  return status;
}

}  // namespace

int IONBELT(Console& console, int threads) {
  AREA area{};
  int IERR = 0;
  std::unique_ptr<ReportFile> report;
  ENTER(IERR, area, console, report);
  if (IERR == 1) {
    if (report) {
      report->commit();  // the geometry messages of a refused case, if any
    }
    return finish(console, kExitRefused);
  }
  ComputeOptions options;
  options.threads = threads;
  const Computation c = compute_case(area, options);
  console.out << c.console;
  report->stream() << c.report;
  write_report(c.area, c.out, c.VON, report->stream());
  report->commit();
  return finish(console, kExitRan);
}

}  // namespace ionbelt
