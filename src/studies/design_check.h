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
  std::optional<double> max_noise{};  // on the audible noise L50 [dB(A)]
  std::optional<double> max_ri{};     // on the radio interference [dB above 1 uV/m]
};

// The status of one point judged on its own values: the solution's status,
// NotFinite where a value it stored is not a finite number.
PointStatus judged_status(const PointResult& point);
// The judged statuses of all points of a run. Where a line charge (times CK,
// as the field evaluation holds it) or an equivalent diameter is not a finite
// number, the field is not a number anywhere (the trace takes it for a
// vanishing field), and every point is NotFinite. A point with a result whose
// nominal field differs from the field the line charges and their images give
// at the ground directly by more than kCoarseTolerance (of that field, or of
// a tenth of the row's largest where the field is smaller) was traced with an
// increment too coarse for the geometry: TooCoarse, its results mean nothing.
// (Well-resolved rows agree to about 1e-4; the example bipole passes up to an
// increment of 2 m and fails from 3 m on, where its nominal field is 3 % off.)
std::vector<PointStatus> point_statuses(const CaseRun& run);

// The same for the points of `points` (the run's ground row or its row edge).
std::vector<PointStatus> point_statuses(const CaseRun& run, const std::vector<PointResult>& points);

constexpr double kCoarseTolerance = 0.02;  // relative, on the nominal ground field

// The nominal ground field at x [m] from the run's line charges and their
// images [kV/m], with the sign of the report's ENOM (positive under a
// positive pole).
double image_field_kv_per_m(const CaseRun& run, double x_m);

// True when some energised bundle's mean surface gradient exceeds the onset
// gradient of its polarity (a charge of the sign of its voltage): the bundles
// the flux-line solution takes to be in corona.
bool any_bundle_in_corona(const CaseRun& run);

enum class Verdict {
  NoLimit,   // no limit given
  Holds,     // every ground point has a result and meets the limit
  Exceeded,  // some ground point's result exceeds it
  Unknown,   // none exceeds it, but some points have no result
};

const char* verdict_name(Verdict verdict);  // "-", "holds", "EXCEEDED", "UNKNOWN"

struct Extremes {
  bool any_result = false;         // some point has a result
  bool any_corona = false;         // some point has ion flow (solved or not)
  bool bundles_in_corona = false;  // some bundle is in corona (any_bundle_in_corona)
  double field = 0.0;              // largest |EENH| over the points with a result [kV/m]
  double field_x = 0.0;            // its ground position [case units]
  double current = 0.0;            // largest |CURG| over the points with a result [nA/m2]
  double current_x = 0.0;          // its ground position [case units]
  int step_limited = 0;            // points without a result, by cause
  int unconverged = 0;
  int not_finite = 0;
  Verdict field_verdict = Verdict::NoLimit;
  Verdict current_verdict = Verdict::NoLimit;

  int too_coarse = 0;
  // Audible noise and radio interference: over the ground row the largest
  // noise L50 and the interference at the reporting point (20 m outside the
  // positive pole); at the row edge the larger of its two points. NaN when
  // the case gives none (see CoronaEffects::unavailable); -inf when no bundle
  // is energised (no positive one, for the interference).
  double noise = 0.0;    // [dB(A)]
  double noise_x = 0.0;  // [case units]
  double ri = 0.0;       // [dB above 1 uV/m]
  double ri_x = 0.0;     // [case units]
  Verdict noise_verdict = Verdict::NoLimit;
  Verdict ri_verdict = Verdict::NoLimit;
  // A level outside its formula's valid range (formula_range.h) is no
  // result: noise and ri are the largest levels within it (the largest of
  // all, and *_within false, when none is), and a level out of range leaves a
  // limit UNKNOWN unless one within it exceeds the limit. Why the first level
  // out of range is, and how many are; None and 0 when every level is within.
  corona::OutOfRange noise_range = corona::OutOfRange::None;
  corona::OutOfRange ri_range = corona::OutOfRange::None;
  int noise_out_of_range = 0;
  int ri_out_of_range = 0;
  bool noise_within = true;
  bool ri_within = true;

  int without_result() const { return step_limited + unconverged + not_finite + too_coarse; }
  // True when no given limit is exceeded or left unconfirmed.
  bool holds() const {
    for (const Verdict v : {field_verdict, current_verdict, noise_verdict, ri_verdict}) {
      if (v != Verdict::NoLimit && v != Verdict::Holds) {
        return false;
      }
    }
    return true;
  }
};

Extremes check_limits(const CaseRun& run, const Limits& limits);

// The same over the row-edge points of the run (-X and +X).
Extremes check_edge(const CaseRun& run, const Limits& limits);

// True when the case's line charges and equivalent diameters are finite (see
// point_statuses).
bool charges_finite(const CaseRun& run);

}  // namespace ionbelt
