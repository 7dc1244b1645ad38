// The lateral profile of a computed case, gathered for the SVG plot.
#pragma once

#include "profile/case_run.h"
#include "profile/design_check.h"
#include "profile/svg_plot.h"

namespace ionbelt {

ProfilePlot profile_plot(const CaseRun& run, const Limits& limits);

}  // namespace ionbelt
