// The lateral profile of a computed case, gathered for the SVG plot.
#pragma once

#include "studies/case_run.h"
#include "studies/design_check.h"
#include "svg/chart.h"

namespace ionbelt {

ProfilePlot profile_plot(const CaseRun& run, const Limits& limits);

}  // namespace ionbelt
