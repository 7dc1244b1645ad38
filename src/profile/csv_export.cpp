// CSV export of the per-point results; see csv_export.h.
#include "profile/csv_export.h"

#include <cstdio>
#include <string>

#include "profile/design_check.h"

namespace ionbelt {
namespace {

std::string g9(real value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", D(value));
  return buf;
}

}  // namespace

void write_csv(const CaseRun& run, std::ostream& csv) {
  // Ground positions in metres, and for an English case also in feet.
  const bool english = run.read.IUNIT != 2;
  csv << (english ? "x [ft],x [m]," : "x [m],")
      << "ENOM [kV/m],EENH [kV/m],CURG [nA/m2],IONG [ions/cm3],TTR [s],IBND,CURB [A/m2],"
      << "RHOB [C/m3],status\n";
  const std::vector<PointState> states = point_states(run);
  for (std::size_t i = 0; i < states.size(); ++i) {
    const PointResult& p = run.result.points[i];
    if (english) {
      csv << g9(p.x) << ',';
    }
    csv << g9(p.x_m) << ',' << g9(p.ENOM) << ',' << g9(p.EENH) << ',' << g9(p.CURG) << ',' << p.IONG
        << ',' << g9(p.TTR) << ',' << p.IBND << ',' << g9(p.CURB) << ',' << g9(p.RHOB) << ','
        << state_name(states[i]) << '\n';
  }
}

}  // namespace ionbelt
