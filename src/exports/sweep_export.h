// The exports of a sweep: its table of peaks for the console, the same as
// CSV, and the chart of the peaks against the swept value with the limits.
#pragma once

#include <ostream>
#include <vector>

#include "studies/sweep.h"
#include "exports/profile_plot.h"

namespace ionbelt {

void write_sweep_table(const CaseRun& base, const SweepSpec& spec,
                       const std::vector<SweepRow>& rows, std::ostream& out);
void write_sweep_csv(const CaseRun& base, const SweepSpec& spec, const std::vector<SweepRow>& rows,
                     std::ostream& csv);
// The peaks against the swept value, with the limit lines.
ProfilePlot sweep_plot(const CaseRun& base, const SweepSpec& spec,
                       const std::vector<SweepRow>& rows, const Limits& limits);

}  // namespace ionbelt
