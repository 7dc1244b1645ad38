// CSV export of the per-point results; see csv_export.h.
#include "profile/csv_export.h"

#include <cstdio>
#include <string>

namespace ionbelt {
namespace {

std::string g9(real value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", D(value));
  return buf;
}

}  // namespace

void write_csv(const CaseRun& run, std::ostream& csv) {
  const std::string unit = case_unit(run.area);
  csv << "x [m],x [" << unit << "],ENOM [kV/m],EENH [kV/m],CURG [nA/m2],IONG [ions/cm3],"
      << "TTR [s],IBND,CURB [A/m2],RHOB [C/m3],status\n";
  const OUT& o = run.out;
  for (int k = 1; k <= run.area.NX; ++k) {
    csv << g9(ground_x_metres(run, k)) << ',' << g9(run.area.XG(k)) << ',' << g9(o.ENOM(k)) << ','
        << g9(o.EENH(k)) << ',' << g9(o.CURG(k)) << ',' << o.IONG(k) << ',' << g9(o.TTR(k)) << ','
        << o.IBND(k) << ',' << g9(o.CURB(k)) << ',' << g9(o.RHOB(k)) << ','
        << status_name(run.status(k)) << '\n';
  }
}

}  // namespace ionbelt
