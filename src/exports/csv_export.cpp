// CSV export of the per-point results; see csv_export.h.
#include "exports/csv_export.h"

#include <cmath>
#include <string>

#include "model/format.h"
#include "studies/design_check.h"
#include "studies/point_columns.h"

namespace ionbelt {
namespace {

std::string g9(real value) { return fmt_g(D(value), 9); }

// A noise or interference level [dB]: empty when there is none.
std::string level(real value) { return std::isfinite(value) ? g9(value) : std::string(); }

}  // namespace

void write_csv(const CaseRun& run, std::ostream& csv) {
  // Ground positions in metres, and for an English case also in feet.
  const bool english = run.read.IUNIT != 2;
  csv << (english ? "x [ft],x [m]," : "x [m],");
  for (const PointColumn& c : point_columns()) {
    csv << c.name << (*c.unit != '\0' ? std::string(" [") + c.unit + "]" : "") << ',';
  }
  csv << "status,onset+ [kV/cm],onset- [kV/cm],AN L50 [dB(A)],AN L5 [dB(A)],RI [dB]"
      << (run.error_pct.empty() ? "" : ",error estimate [%]") << ",AN out of range,RI out of range"
      << '\n';
  // The onset gradients the run used (the case's, or a study's), as read.
  const std::string onsets = g9(store(D(run.result.area.EONP) / 1000.0)) + ',' +
                             g9(store(D(run.result.area.EONN) / 1000.0));
  const std::vector<PointStatus> states = point_statuses(run);
  for (std::size_t i = 0; i < states.size(); ++i) {
    const PointResult& p = run.result.points[i];
    if (english) {
      csv << g9(p.x) << ',';
    }
    csv << g9(p.x_m) << ',';
    for (const PointColumn& c : point_columns()) {
      if (c.integer) {
        csv << c.count(p) << ',';
      } else {
        csv << g9(c.value(p)) << ',';
      }
    }
    csv << status_name(states[i]) << ',' << onsets;
    const CoronaEffects& e = run.effects;
    for (const std::vector<real>* levels : {&e.noise_l50, &e.noise_l5, &e.interference}) {
      csv << ',' << (i < levels->size() ? level(levels->at(i)) : std::string());
    }
    if (!run.error_pct.empty()) {
      csv << ',' << (run.error_pct[i] >= 0.0 ? g9(store(run.error_pct[i])) : std::string());
    }
    // Why a level lies outside its formula's valid range: empty within it.
    for (const std::vector<corona::OutOfRange>* ranges : {&e.noise_range, &e.interference_range}) {
      csv << ',' << (i < ranges->size() ? corona::out_of_range_name(ranges->at(i)) : "");
    }
    csv << '\n';
  }
}

}  // namespace ionbelt
