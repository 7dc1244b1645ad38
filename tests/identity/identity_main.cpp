// Identity check of the parallel flux lines: every case file named on the
// command line is read and computed once on one thread and again on 2, 3 and
// 8 threads (also where the case is too small for the program to use them); the console text, the
// report (warning lines and report proper), the point statuses and the result record must be the
// same bytes each time. Exit status 0 when all agree, 1 when any differs (the cases are listed).
//
//   ionbelt_identity CASE.dat...
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "driver/compute.h"
#include "input/case_reader.h"
#include "report/report.h"

namespace {

using namespace ionbelt;

struct Run {
  std::string console;
  std::string report;
  OUT out{};
  PointStatuses status{};
  std::int64_t steps = 0;
};

Run compute(const AREA& read, int threads) {
  ComputeOptions options;
  options.threads = Threads(threads, true);
  const Computation c = compute_case(read, options);
  Run run;
  std::ostringstream report;
  report << c.report;
  write_report(c.area, c.out, c.VON, report);
  run.console = c.console;
  run.report = report.str();
  run.out = c.out;
  run.status = c.status;
  run.steps = c.steps;
  return run;
}

bool same(const Run& a, const Run& b) {
  return a.console == b.console && a.report == b.report && a.steps == b.steps &&
         std::memcmp(&a.out, &b.out, sizeof(OUT)) == 0 &&
         std::memcmp(&a.status, &b.status, sizeof(PointStatuses)) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int checked = 0;
  int outcomes[6] = {};  // points per status, to show what the cases cover
  int refused = 0;
  int differ = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << argv[i] << ": cannot be read\n";
      return 2;
    }
    const CaseReading reading = read_case(in);
    const AREA& area = reading.area;
    if (reading.IERR != 0) {
      ++refused;
      continue;
    }
    const Run serial = compute(area, 1);
    for (int k = 1; k <= area.NX; ++k) {
      ++outcomes[static_cast<int>(serial.status(k))];
    }
    for (const int threads : {2, 3, 8}) {
      if (!same(serial, compute(area, threads))) {
        std::cout << argv[i] << ": differs on " << threads << " threads\n";
        ++differ;
      }
    }
    ++checked;
  }
  std::cout << checked << " cases computed on 1, 2, 3 and 8 threads, " << refused
            << " refused by the reader, " << differ << " differences\n";
  std::cout << "points:";
  for (int s = 1; s < 6; ++s) {
    std::cout << ' ' << status_name(static_cast<PointStatus>(s)) << ' ' << outcomes[s];
  }
  std::cout << '\n';
  return differ == 0 ? 0 : 1;
}
