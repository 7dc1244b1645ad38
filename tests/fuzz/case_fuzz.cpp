// Fuzz target: arbitrary bytes as a case file. The case is read and checked
// through the stream interface; an accepted case is computed and its report
// written into memory, as a run would, with nothing written to disk. Where
// the companion tool's library is built, the accepted case is also exported
// as CSV, JSON and SVG.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "driver/compute.h"
#include "input/case_reader.h"
#include "report/report.h"
#if IONBELT_FUZZ_EXPORTS
#include "exports/csv_export.h"
#include "exports/json_export.h"
#include "exports/profile_plot.h"
#include "studies/case_run.h"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ionbelt;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  std::ostringstream console, report;
  CaseReading reading = read_case(in);
  write_messages(reading, console, report);
  if (reading.IERR != 0) {
    return 0;
  }
  const Computation c = compute_case(reading.area);
  report << c.report;
  write_report(c.area, c.out, c.VON, report);
#if IONBELT_FUZZ_EXPORTS
  std::istringstream again(bytes);
  RunSettings settings;
  settings.max_steps = kMaxSteps;  // the companion's default may be millions of steps
  const CaseRun run = run_case_stream(again, "fuzz.dat", settings);
  std::ostringstream csv, json;
  write_csv(run, csv);
  write_json(run, Limits{25.0, 30.0}, Studies{}, json);
  const std::string svg = render_svg(profile_plot(run, Limits{25.0, 30.0}));
#endif
  return 0;
}
