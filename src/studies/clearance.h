// The smallest uniform raise of all bundles for which the limits hold: raises
// tried upward from 0 (0, 1, 2, 4 ... 64 and 100 m) until one holds, then
// bisected to 0.01 m between the last that fails and the first that holds.
// Nothing is assumed of a raise that was not computed, and a raise whose
// verdict is unknown (points without a result) stops the search with the
// reason, since a larger raise cannot be trusted to hold either. With an
// accuracy request every trial is judged on its accuracy-controlled
// (extrapolated) profile, run_accuracy of the raised case.
#pragma once

#include <optional>

#include "studies/accuracy.h"
#include "studies/case_run.h"
#include "studies/design_check.h"

namespace ionbelt {

constexpr double kMaxRaise = 100.0;  // largest raise searched [m]

struct Clearance {
  enum class Outcome {
    Found,        // `raise_m` holds and 0.01 m less does not (0: no raise needed)
    NoneUpTo100,  // every raise tried up to 100 m exceeds a limit
    Unconfirmed,  // a trial at `raise_m` could not be judged (see `trial`)
  };
  Outcome outcome = Outcome::NoneUpTo100;
  double raise_m = 0.0;
  CaseRun raised;                    // the case computed at raise_m
  Extremes trial;                    // the check at raise_m
  std::optional<Accuracy> accuracy;  // of the trial at raise_m, when asked (its run: `raised`)
};

// `accuracy` [%]: when given, each trial is the extrapolated run of
// run_accuracy at that request.
Clearance find_clearance(const CaseRun& run, const Limits& limits,
                         std::optional<double> accuracy = std::nullopt);

}  // namespace ionbelt
