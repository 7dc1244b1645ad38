// Design check and clearance search; see design_check.h.
#include "profile/design_check.h"

#include <cmath>

namespace ionbelt {
namespace {

// Reduces the ground-point results to their largest magnitudes, judges these against the limits,
// and repeats that check on recomputed copies of the case to find the smallest sufficient raise.
// An exceeded limit outranks points without a result, since one point over it settles the matter.
Verdict verdict(const std::optional<double>& limit, double largest, int without_result) {
  if (!limit) {
    return Verdict::NoLimit;
  }
  if (!(largest <= *limit)) {
    return Verdict::Exceeded;  // also a value that is not a number
  }
  return without_result > 0 ? Verdict::Unknown : Verdict::Holds;
}

}  // namespace

Extremes check_limits(const CaseRun& run, const Limits& limits) {
  Extremes e;
  for (int k = 1; k <= run.area.NX; ++k) {
    const double field = std::fabs(D(run.out.EENH(k)));
    const double current = std::fabs(D(run.out.CURG(k)));
    // A NaN, once stored, stays: no later number compares greater, so the verdict becomes
    // Exceeded.
    if (k == 1 || field > e.field || std::isnan(field)) {
      e.field = field;
      e.field_x = run.area.XG(k);
    }
    if (k == 1 || current > e.current || std::isnan(current)) {
      e.current = current;
      e.current_x = run.area.XG(k);
    }
    if (run.status(k) == PointStatus::StepLimit) {
      ++e.without_result;
    }
  }
  e.field_verdict = verdict(limits.max_field, e.field, e.without_result);
  e.current_verdict = verdict(limits.max_current, e.current, e.without_result);
  return e;
}

std::optional<double> find_clearance(const CaseRun& run, const Limits& limits, int threads) {
  CaseRun trial = run;
  const auto holds_at = [&](int centimetres) {
    trial.messages.clear();
    // Starts again from the heights as read, so successive raises do not add up.
    compute_raised(trial, centimetres * 0.01, threads);
    return check_limits(trial, limits).holds();
  };
  const int most = static_cast<int>(kMaxRaise * 100.0);
  if (holds_at(0)) {
    return 0.0;
  }
  if (!holds_at(most)) {
    return std::nullopt;
  }
  int fails = 0;  // [cm]
  int meets = most;
  // The check failed at `fails` and held at `meets`; from 0 and 10000 cm the first trial is 5000.
  // Bisection relies on a higher raise never breaking a limit that a lower one meets.
  while (meets - fails > 1) {
    const int mid = (fails + meets) / 2;
    (holds_at(mid) ? meets : fails) = mid;
  }
  return meets * 0.01;
}

}  // namespace ionbelt
