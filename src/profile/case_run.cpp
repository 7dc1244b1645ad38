// One case file run without dialogue or report file; see case_run.h.
#include "profile/case_run.h"

#include <fstream>
#include <sstream>

#include "driver/compute.h"
#include "electro/surface_gradient.h"
#include "input/case_file.h"
#include "input/case_reader.h"
#include "model/constants.h"

namespace ionbelt {
namespace {

// Splits captured output into lines, without the leading blank that every
// message line carries and without line ends.
void append_lines(const std::string& text, std::vector<std::string>& lines) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (!line.empty() && line.front() == ' ') {
      line.erase(0, 1);
    }
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
}

}  // namespace

const char* case_unit(const AREA& area) { return area.IUNIT == 2 ? "m" : "ft"; }

void compute_raised(CaseRun& run, double raise_m, int threads) {
  run.raise_m = raise_m;
  run.area = run.read;
  // The raise is added in the case's own unit (feet taken as 1/3.28 m).
  const double raise = run.area.IUNIT == 2 ? raise_m : raise_m * D(kMetresToFeet);
  for (int i = 1; i <= run.area.NB; ++i) {
    run.area.YB(i) = store(D(run.area.YB(i)) + raise);
  }
  run.b = B{};
  store_constants(run.b);
  run.out = OUT{};
  run.VON = OnsetVoltages{};
  run.status = PointStatuses{};
  std::ostringstream console;  // weak-field diagnostics: not kept
  std::ostringstream warnings;
  compute_case(run.area, run.b, run.out, run.VON, console, warnings, &run.status, threads);
  append_lines(warnings.str(), run.messages);
}

CaseRun run_case_file(const std::string& path, double raise_m, int threads) {
  std::ifstream in;
  if (!open_case_file(path, in)) {
    CaseRun run;
    run.path = path;
    run.outcome = CaseOutcome::Unreadable;
    return run;
  }
  return run_case_stream(in, path, raise_m, threads);
}

CaseRun run_case_stream(std::istream& in, const std::string& name, double raise_m, int threads) {
  CaseRun run;
  run.path = name;
  const CaseReading reading = read_case(in);
  run.read = reading.area;
  for (const CaseMessage& m : reading.messages) {
    run.messages.push_back(m.text);
  }
  if (reading.IERR != 0) {
    run.outcome = CaseOutcome::Refused;
    return run;
  }
  run.outcome = CaseOutcome::Ran;
  compute_raised(run, raise_m, threads);
  return run;
}

real ground_x_metres(const CaseRun& run, int k) {
  if (run.read.IUNIT == 2) {
    return run.read.XG(k);
  }
  return store(D(run.read.XG(k)) * D(kFeetToMetres));
}

double surface_gradient_kv_per_cm(const CaseRun& run, int i) {
  // Subconductor diameter in millimetres, as the computation used it.
  const real diam_mm =
      run.read.IUNIT == 2 ? run.read.DIAM(i) : store(D(run.read.DIAM(i)) * D(kInchesToMillimetres));
  const double pi_eps0 = D(run.b.PI) * D(run.b.EPS0);
  return mean_surface_gradient(run.b.Q(i), pi_eps0, diam_mm, run.read.NCOND(i)) * 0.001;
}

}  // namespace ionbelt
