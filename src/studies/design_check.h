// Design check of a computed case against limits on the ground field with
// space charge and on the ground ion current density. Only a finite,
// converged result is a result: points without one (step limit, no
// convergence, values that are not finite) leave a limit unconfirmed unless
// another point already exceeds it.
#pragma once

#include <optional>
#include <vector>

#include "studies/case_run.h"

namespace ionbelt {

struct Limits {
  std::optional<double> max_field;    // on |EENH| [kV/m]
  std::optional<double> max_current;  // on |CURG| [nA/m2]
};

// The status of one point judged on its own values: the solution's status,
// NotFinite where a value it stored is not a finite number.
PointStatus judged_status(const PointResult& point);
// The judged statuses of all points of a run. Where a line charge (times CK,
// as the field evaluation holds it) or an equivalent diameter is not a finite
// number, the field is not a number anywhere (the trace takes it for a
// vanishing field), and every point is NotFinite.
std::vector<PointStatus> point_statuses(const CaseRun& run);

enum class Verdict {
  NoLimit,   // no limit given
  Holds,     // every ground point has a result and meets the limit
  Exceeded,  // some ground point's result exceeds it
  Unknown,   // none exceeds it, but some points have no result
};

const char* verdict_name(Verdict verdict);  // "-", "holds", "EXCEEDED", "UNKNOWN"

struct Extremes {
  bool any_result = false;  // some point has a result
  bool any_corona = false;  // some point has ion flow (solved or not)
  double field = 0.0;       // largest |EENH| over the points with a result [kV/m]
  double field_x = 0.0;     // its ground position [case units]
  double current = 0.0;     // largest |CURG| over the points with a result [nA/m2]
  double current_x = 0.0;   // its ground position [case units]
  int step_limited = 0;     // points without a result, by cause
  int unconverged = 0;
  int not_finite = 0;
  Verdict field_verdict = Verdict::NoLimit;
  Verdict current_verdict = Verdict::NoLimit;

  int without_result() const { return step_limited + unconverged + not_finite; }
  // True when no given limit is exceeded or left unconfirmed.
  bool holds() const {
    return (field_verdict == Verdict::NoLimit || field_verdict == Verdict::Holds) &&
           (current_verdict == Verdict::NoLimit || current_verdict == Verdict::Holds);
  }
};

Extremes check_limits(const CaseRun& run, const Limits& limits);

// The same over the row-edge points of the run (-X and +X).
Extremes check_edge(const CaseRun& run, const Limits& limits);

// True when the case's line charges and equivalent diameters are finite (see
// point_statuses).
bool charges_finite(const CaseRun& run);

}  // namespace ionbelt
