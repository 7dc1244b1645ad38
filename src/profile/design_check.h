// Design check of a computed case against limits on the ground field with
// space charge and on the ground ion current density, and the search for the
// smallest uniform raise of all bundles that meets both limits.
#pragma once

#include <optional>

#include "profile/case_run.h"

namespace ionbelt {

struct Limits {
  std::optional<double> max_field;    // on |EENH| [kV/m]
  std::optional<double> max_current;  // on |CURG| [nA/m2]
};

struct Extremes {
  double field = 0.0;        // largest |EENH| [kV/m]
  double field_x = 0.0;      // its ground position [case units]
  double current = 0.0;      // largest |CURG| [nA/m2]
  double current_x = 0.0;    // its ground position [case units]
  bool field_holds = true;   // also true when no field limit is given
  bool current_holds = true;
  bool holds() const { return field_holds && current_holds; }
};

Extremes check_limits(const CaseRun& run, const Limits& limits);

constexpr double kMaxRaise = 100.0;       // largest raise searched [m]
constexpr double kRaiseResolution = 0.01;  // bisection ends at this width [m]

// Smallest raise [m] of all bundle heights, to 0.01 m, for which both limits
// hold over the same ground row; empty when no raise up to 100 m suffices.
std::optional<double> find_clearance(const CaseRun& run, const Limits& limits);

}  // namespace ionbelt
