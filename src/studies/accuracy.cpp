// Accuracy control by halving the increment; see accuracy.h.
#include "studies/accuracy.h"

#include <algorithm>
#include <cmath>

#include "studies/design_check.h"

namespace ionbelt {
namespace {

constexpr int kAccuracyPasses = 2000;  // passes of the tighter iteration at most

real extrapolate(real fine, real coarse) { return store(2.0 * D(fine) - D(coarse)); }

// The error that single-precision storage leaves whatever the increment [%]:
// every step adds the increment to a trace position stored as a float, which
// rounds it by up to half a unit in the last place of the coordinates near
// the bundles, a relative bias of that over the increment. Measured against
// the exact one-conductor solution (10 m up), the error of a run stops
// falling with the increment near 0.0016 m, at about 0.06 %, as this says.
// That is the field's floor; the current's is about twice it (it moves
// with the field at the ground and with the charge density carried down),
// and a point's estimate is the larger of the two.
double storage_floor_pct(const CaseRun& run, real step) {
  const AREA& m = run.result.metric;
  double largest = 1.0;  // [m]
  for (int i = 1; i <= m.NB; ++i) {
    largest = std::max({largest, std::fabs(D(m.YB(i))), std::fabs(D(m.XB(i)))});
  }
  const double ulp = std::ldexp(1.0, std::ilogb(largest) - 23);
  const double step_m = D(m.STEP) > 0.0 ? D(m.STEP) : D(step);
  return 100.0 * 0.5 * ulp / step_m;
}

// Richardson's extrapolation of every result of two runs at increments h and
// 2h; the error estimate of each point [%] from EENH and CURG, relative to the
// point's value but at least to 1e-3 of the profile's largest (a field that
// crosses zero has no relative error there). -1 where a point has no result
// in either run or the two runs end on different bundles. `f` and `c` are
// the same points of the two runs: the ground row, or the row edge.
std::vector<double> extrapolate_points(const CaseRun& fine, std::vector<PointResult>& f,
                                       const CaseRun& coarse, const std::vector<PointResult>& c) {
  const std::vector<PointStatus> fs = point_statuses(fine, f);
  const std::vector<PointStatus> cs = point_statuses(coarse, c);
  double field_scale = 0.0;
  double current_scale = 0.0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    field_scale = std::max(field_scale, std::fabs(D(f[i].EENH)));
    current_scale = std::max(current_scale, std::fabs(D(f[i].CURG)));
  }
  std::vector<double> error(f.size(), -1.0);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!has_result(fs[i]) || !has_result(cs[i]) || f[i].IBND != c[i].IBND) {
      continue;
    }
    PointResult r = f[i];
    r.ENOM = extrapolate(f[i].ENOM, c[i].ENOM);
    r.EENH = extrapolate(f[i].EENH, c[i].EENH);
    r.CURG = extrapolate(f[i].CURG, c[i].CURG);
    r.TTR = extrapolate(f[i].TTR, c[i].TTR);
    r.CURB = extrapolate(f[i].CURB, c[i].CURB);
    r.RHOB = extrapolate(f[i].RHOB, c[i].RHOB);
    r.IONG = static_cast<std::int32_t>(std::lround(2.0 * f[i].IONG - 1.0 * c[i].IONG));
    const auto relative = [](real extrapolated, real finer, double scale) {
      const double size = std::max(std::fabs(D(extrapolated)), 1e-3 * scale);
      return size > 0.0 ? std::fabs(D(extrapolated) - D(finer)) / size : 0.0;
    };
    error[i] = 100.0 * std::max(relative(r.EENH, f[i].EENH, field_scale),
                                relative(r.CURG, f[i].CURG, current_scale));
    f[i] = r;
  }
  return error;
}

}  // namespace

Accuracy run_accuracy(const CaseRun& run, double pct) {
  Accuracy a;
  a.requested_pct = pct;
  CaseRun coarse = run;
  coarse.settings.ratio_band = kAccuracyBand;
  coarse.settings.max_passes = kAccuracyPasses;
  CaseEdit edit = run.edit;
  edit.increment = run.read.STEP;
  const auto run_at = [&](CaseRun& r, real step, int halvings) {
    edit.increment = step;
    AREA stepped = run.read;
    stepped.STEP = step;
    r.max_steps = run.settings.max_steps
                      ? std::min(kMaxStepsCeiling, *run.settings.max_steps << halvings)
                      : default_max_steps(stepped);
    compute_edited(r, edit);
  };
  run_at(coarse, run.read.STEP, 0);
  for (int k = 1; k <= kMaxHalvings; ++k) {
    CaseRun fine = coarse;
    const real step = store(D(coarse.edit.increment.value_or(run.read.STEP)) * 0.5);
    run_at(fine, step, k);
    const CaseRun finer = fine;
    std::vector<double> error =
        extrapolate_points(fine, fine.result.points, coarse, coarse.result.points);
    // The row-edge points, when asked, are extrapolated alike and held to
    // the same request.
    std::vector<double> edge_error = extrapolate_points(fine, fine.edge, coarse, coarse.edge);
    const double floor = storage_floor_pct(fine, step);
    double largest = 0.0;
    bool all = true;
    for (std::vector<double>* errors : {&error, &edge_error}) {
      for (double& e : *errors) {
        if (e >= 0.0) {
          e += 2.0 * floor;
        }
        all = all && e >= 0.0 && e <= pct;
        largest = std::max(largest, e);
      }
    }
    if (k > 1 && !all && largest >= a.largest_pct) {
      break;  // the storage floor has been reached: halving no longer helps
    }
    fine.error_pct = error;
    a.halvings = k;
    a.increment = step;
    a.largest_pct = largest;
    a.run = fine;
    if (all) {
      a.reached = true;
      break;
    }
    coarse = finer;
  }
  return a;
}

}  // namespace ionbelt
