// The clearance search; see clearance.h.
#include "studies/clearance.h"

#include <utility>
#include <vector>

namespace ionbelt {

Clearance find_clearance(const CaseRun& run, const Limits& limits, std::optional<double> accuracy) {
  Clearance c;
  CaseRun trial = run;
  std::optional<Accuracy> reached;  // of `trial`, its run moved into `trial`
  // Computes `trial` raised by `centimetres`, accuracy-controlled when asked
  // (the raise set as the edit run_accuracy starts from).
  const auto compute = [&](int centimetres) {
    if (!accuracy) {
      compute_raised(trial, centimetres * 0.01);
      return;
    }
    CaseEdit edit = run.base;
    edit.raise = metres_in_case_unit(run.read, centimetres * 0.01);
    trial.edit = edit;
    reached = run_accuracy(trial, *accuracy);
    trial = std::move(reached->run);
    reached->run = CaseRun();
  };
  // Computes the case raised by `centimetres`; true when the limits hold.
  // A trial that cannot be judged ends the search as unconfirmed.
  const auto judge = [&](int centimetres) -> Verdict {
    compute(centimetres);
    const Extremes e = check_limits(trial, limits);
    if (e.holds()) {
      return Verdict::Holds;
    }
    const bool exceeded = e.field_verdict == Verdict::Exceeded ||
                          e.current_verdict == Verdict::Exceeded ||
                          e.noise_verdict == Verdict::Exceeded || e.ri_verdict == Verdict::Exceeded;
    if (exceeded) {
      return Verdict::Exceeded;
    }
    c.outcome = Clearance::Outcome::Unconfirmed;
    c.raise_m = centimetres * 0.01;
    c.raised = trial;
    c.trial = e;
    c.accuracy = reached;
    return Verdict::Unknown;
  };
  const auto found = [&](int centimetres, const CaseRun& at,
                         const std::optional<Accuracy>& at_accuracy) {
    c.outcome = Clearance::Outcome::Found;
    c.raise_m = centimetres * 0.01;
    c.raised = at;
    c.accuracy = at_accuracy;
    c.trial = check_limits(at, limits);
    return c;
  };

  // Bracket: raises in centimetres, upward from 0.
  const std::vector<int> bracket = {
      0, 100, 200, 400, 800, 1600, 3200, 6400, static_cast<int>(kMaxRaise * 100.0)};
  int fails = -1;
  int meets = -1;
  for (const int raise : bracket) {
    const Verdict v = judge(raise);
    if (v == Verdict::Unknown) {
      return c;
    }
    if (v == Verdict::Holds) {
      meets = raise;
      break;
    }
    fails = raise;
  }
  if (meets < 0) {
    c.outcome = Clearance::Outcome::NoneUpTo100;
    c.raise_m = kMaxRaise;
    c.raised = trial;
    c.trial = check_limits(trial, limits);
    c.accuracy = reached;
    return c;
  }
  if (meets == 0) {
    return found(0, trial, reached);
  }
  CaseRun at_meets = trial;
  std::optional<Accuracy> at_meets_accuracy = reached;
  while (meets - fails > 1) {
    const int mid = (fails + meets) / 2;
    const Verdict v = judge(mid);
    if (v == Verdict::Unknown) {
      return c;
    }
    if (v == Verdict::Holds) {
      meets = mid;
      at_meets = trial;
      at_meets_accuracy = reached;
    } else {
      fails = mid;
    }
  }
  return found(meets, at_meets, at_meets_accuracy);
}

}  // namespace ionbelt
