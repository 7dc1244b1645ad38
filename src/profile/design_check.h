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

enum class Verdict {
  NoLimit,   // no limit given
  Holds,     // every ground point meets the limit
  Exceeded,  // some ground point exceeds it
  Unknown,   // none exceeds it, but some points have no result (step limit)
};

struct Extremes {
  double field = 0.0;      // largest |EENH| [kV/m]
  double field_x = 0.0;    // its ground position [case units]
  double current = 0.0;    // largest |CURG| [nA/m2]
  double current_x = 0.0;  // its ground position [case units]
  int without_result = 0;  // ground points whose flux line ran into the step limit
  Verdict field_verdict = Verdict::NoLimit;
  Verdict current_verdict = Verdict::NoLimit;
  // True when no given limit is exceeded or left unconfirmed.
  bool holds() const {
    return (field_verdict == Verdict::NoLimit || field_verdict == Verdict::Holds) &&
           (current_verdict == Verdict::NoLimit || current_verdict == Verdict::Holds);
  }
};

Extremes check_limits(const CaseRun& run, const Limits& limits);

constexpr double kMaxRaise = 100.0;  // largest raise searched [m]

// Smallest raise [m] of all bundle heights, found by bisection to 0.01 m, for
// which both limits hold over the same ground row; empty when no raise up to
// 100 m suffices. Each trial runs its flux lines on up to `threads` threads.
std::optional<double> find_clearance(const CaseRun& run, const Limits& limits, int threads = 1);

}  // namespace ionbelt
