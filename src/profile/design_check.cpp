// Design check and clearance search; see design_check.h.
#include "profile/design_check.h"

#include <cmath>

namespace ionbelt {

Extremes check_limits(const CaseRun& run, const Limits& limits) {
  Extremes e;
  for (int k = 1; k <= run.area.NX; ++k) {
    const double field = std::fabs(D(run.out.EENH(k)));
    const double current = std::fabs(D(run.out.CURG(k)));
    if (k == 1 || field > e.field || std::isnan(field)) {
      e.field = field;
      e.field_x = run.area.XG(k);
    }
    if (k == 1 || current > e.current || std::isnan(current)) {
      e.current = current;
      e.current_x = run.area.XG(k);
    }
  }
  // A value that is not a number never meets a limit.
  e.field_holds = !limits.max_field || e.field <= *limits.max_field;
  e.current_holds = !limits.max_current || e.current <= *limits.max_current;
  return e;
}

std::optional<double> find_clearance(const CaseRun& run, const Limits& limits) {
  CaseRun trial = run;
  const auto holds_at = [&](double raise) {
    trial.messages.clear();
    compute_raised(trial, raise);
    return check_limits(trial, limits).holds();
  };
  if (holds_at(0.0)) {
    return 0.0;
  }
  if (!holds_at(kMaxRaise)) {
    return std::nullopt;
  }
  double fails = 0.0;
  double meets = kMaxRaise;
  while (meets - fails > kRaiseResolution) {
    const double mid = 0.5 * (fails + meets);
    (holds_at(mid) ? meets : fails) = mid;
  }
  // Report a whole number of centimetres at or above the raise found, checked.
  double raise = std::ceil(meets / kRaiseResolution - 1e-9) * kRaiseResolution;
  while (raise < kMaxRaise && !holds_at(raise)) {
    raise += kRaiseResolution;
  }
  return raise;
}

}  // namespace ionbelt
