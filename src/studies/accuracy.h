// Accuracy control: the flux-line increment sets a first-order error in every
// result, and the space-charge iteration stops within 0.05 % of the voltage.
// The case is run again with the increment halved (the step limit raised with
// it, and the iteration tightened to kAccuracyBand) until Richardson's
// extrapolation of two successive increments, R = 2 E(h/2) - E(h), differs
// from the finer result by no more than the requested percentage in any
// point's enhanced field and current density. The extrapolated profile is
// reported, with that difference as each point's error estimate (an estimate
// of the finer result's error; the extrapolation's own is of higher order),
// plus the error that single-precision trace positions leave at that
// increment. Halving stops when the estimate no longer falls: the storage
// floor, below which no increment helps (about 0.01 to 0.05 % for lines 10 to
// 20 m high). Requests are at most kMaxAccuracyPct (checks/option_checks.h),
// the range over which two runs' estimate covers the error.
#pragma once

#include "studies/case_run.h"

namespace ionbelt {

constexpr int kMaxHalvings = 8;

struct Accuracy {
  double requested_pct = 0.0;
  bool reached = false;      // every point's estimate within the request
  int halvings = 0;          // of the case's increment
  real increment = 0.0f;     // the finest increment run [case length unit]
  double largest_pct = 0.0;  // the largest error estimate over the points [%]
  CaseRun run;               // the finest run, its points replaced by the extrapolation
};

// The iteration band of every accuracy run, whatever the request: the
// iteration stops when the voltage integral is within this fraction of the
// voltage. Where it stops is not halved with the increment: it moves a run's
// current by the band times the current's sensitivity to the voltage integral
// (about 3 in heavy corona, k = 0.4, and about 50 near onset, k = 0.98, where
// the space charge hangs on a small excess of the voltage over k times the
// nominal integral), and the extrapolation 2 E(h/2) - E(h) triples that,
// while the error estimate sees only the difference of the two runs' stops.
// At 1e-6 this is below 0.02 % even near onset; a band of the request times
// 1e-4 (1 % at 100 %) put errors of several times the estimate into the
// extrapolated current (docs/exact-one-conductor.md).
constexpr real kAccuracyBand = 1e-6f;

Accuracy run_accuracy(const CaseRun& run, double pct);

}  // namespace ionbelt
