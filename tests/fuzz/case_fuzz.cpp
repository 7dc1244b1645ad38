// Fuzz target: arbitrary bytes as a case file. The case is read and checked
// through the stream interface; an accepted case is computed and its report
// written into memory, as a run would, with nothing written to disk.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "driver/compute.h"
#include "input/case_reader.h"
#include "report/report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ionbelt;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream console, report;
  AREA area{};
  B b{};
  OUT out{};
  store_constants(b);
  int IERR = 0;
  read_case(IERR, area, in, console, report);
  if (IERR != 0) {
    return 0;
  }
  OnsetVoltages VON{};
  compute_case(area, b, out, VON, console, report);
  write_report(area, out, VON, report);
  return 0;
}
