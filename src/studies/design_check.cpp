// Design check of a computed case; see design_check.h.
#include "studies/design_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "electro/surface_gradient.h"

namespace ionbelt {
namespace {

// Judges the points of a computed case and sets the outcome against the optional limits.
// point_statuses settles which points have a usable result, check_points takes the largest field
// and current over those, and verdict turns each extreme into an answer. Noise and interference go
// beside this through largest_level and level_verdict, where a formula's valid range plays the
// part of the status. check_limits does both for the ground row and check_edge for the row edge,
// reading a run that must already be computed.
bool finite(real v) { return std::isfinite(v); }

// A result beyond the limit decides the matter even when other points have none. With a limit of
// 10, a largest of 12 is Exceeded whatever without_result is, 8 with two points missing is
// Unknown, and exactly 10 with none missing Holds.
Verdict verdict(const std::optional<double>& limit, bool any_result, double largest,
                int without_result) {
  if (!limit) {
    return Verdict::NoLimit;
  }
  if (any_result && largest > *limit) {
    return Verdict::Exceeded;
  }
  // A row without points has nothing missing either, so any_result is tested too: no data must not
  // read as Holds.
  return without_result > 0 || !any_result ? Verdict::Unknown : Verdict::Holds;
}

}  // namespace

// A failure the solution reported is passed on as it is; the other statuses must still prove that
// their stored values are finite.
PointStatus judged_status(const PointResult& p) {
  switch (p.status) {
    case PointStatus::StepLimit:
    case PointStatus::ZeroField:
    case PointStatus::NotConverged:
    case PointStatus::NotFinite:
    case PointStatus::TooCoarse:
      return p.status;
    case PointStatus::Ok:
    case PointStatus::NoCorona:
    case PointStatus::NotComputed:
      break;
  }
  // IONG is an integer and cannot hold a NaN, so INT32_MIN is taken as the mark of a count that is
  // not finite.
  const bool all_finite = finite(p.ENOM) && finite(p.EENH) && finite(p.CURG) && finite(p.TTR) &&
                          finite(p.CURB) && finite(p.RHOB) && p.IONG != INT32_MIN;
  if (!all_finite) {
    return PointStatus::NotFinite;
  }
  // A NotComputed point with finite values comes out as NoCorona as well.
  return p.status == PointStatus::Ok ? PointStatus::Ok : PointStatus::NoCorona;
}

bool charges_finite(const CaseRun& run) {
  const Computation& c = run.result;
  bool finite_charges = true;
  // Bundles are numbered from 1 to NB, unlike the zero-based points.
  for (int i = 1; i <= c.metric.NB; ++i) {
    // CK x Q as the field evaluation stores it: 3e38 kV gives a finite Q
    // whose product with CK is beyond single precision.
    const real CKQ = store(D(c.b.CK) * D(c.b.Q(i)));
    finite_charges = finite_charges && finite(CKQ) && finite(c.metric.DEQ(i));
  }
  return finite_charges;
}

// Sums the contributions of the bundles in double. For one bundle with CK Q = 50000 V at a height
// of 10 m, the ground right below gets 2 x 50000 x 10 / 100 = 10000 V/m, returned as 10; 10 m to
// the side it is 5.
double image_field_kv_per_m(const CaseRun& run, double x_m) {
  const Computation& c = run.result;
  double field = 0.0;  // [V/m]
  for (int k = 1; k <= c.metric.NB; ++k) {
    // -dV/dy at the ground of CK Q ln(rho / r): 2 CK Q y / ((x - xk)^2 + y^2).
    const double dx = x_m - D(c.metric.XB(k));
    const double y = D(c.metric.YB(k));
    field += 2.0 * D(c.b.CK) * D(c.b.Q(k)) * y / (dx * dx + y * y);
  }
  return field / 1000.0;
}

// Takes two passes, because the tolerance of a point depends on the largest field of the whole
// row. The statuses keep the order of the points, so callers match them by index.
std::vector<PointStatus> point_statuses(const CaseRun& run,
                                        const std::vector<PointResult>& points) {
  const bool finite_charges = charges_finite(run);
  std::vector<PointStatus> statuses;
  std::vector<double> exact;
  double largest = 0.0;
  for (const PointResult& p : points) {
    statuses.push_back(finite_charges ? judged_status(p) : PointStatus::NotFinite);
    // With charges that are not finite the field is not evaluated, which keeps NaN out of the
    // row's largest.
    exact.push_back(finite_charges ? image_field_kv_per_m(run, D(p.x_m)) : 0.0);
    largest = std::max(largest, std::fabs(exact.back()));
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The floor of a tenth keeps points near a zero of the field from failing on tiny differences.
    // In a row with a largest of 20 kV/m, a point of 0.5 kV/m is scaled by 2 and may be off by
    // 0.04 kV/m instead of 0.01.
    const double scale = std::max(std::fabs(exact[i]), 0.1 * largest);
    const double off = std::fabs(std::fabs(D(points[i].ENOM)) - std::fabs(exact[i]));
    if (has_result(statuses[i]) && off > kCoarseTolerance * scale) {
      statuses[i] = PointStatus::TooCoarse;
    }
  }
  return statuses;
}

std::vector<PointStatus> point_statuses(const CaseRun& run) {
  return point_statuses(run, run.result.points);
}

bool any_bundle_in_corona(const CaseRun& run) {
  const Computation& c = run.result;
  const AREA& m = c.metric;  // DIAM in mm
  const double pi_eps0 = D(c.b.PI) * D(c.b.EPS0);
  for (int i = 1; i <= m.NB; ++i) {
    const real Q = c.b.Q(i);
    // The onset gradient is picked by the sign of the voltage, so a bundle whose charge has the
    // other sign is passed over, as are grounded and uncharged ones.
    if (m.KV(i) == 0.0f || Q == 0.0f || (Q > 0.0f) != (m.KV(i) > 0.0f)) {
      continue;
    }
    const double esub = mean_surface_gradient(Q, pi_eps0, m.DIAM(i), m.NCOND(i));  // [V/cm]
    const double eon = D(m.KV(i) > 0.0f ? m.EONP : m.EONN);
    // Magnitudes on both sides let one comparison serve both polarities; a gradient equal to the
    // onset does not count as corona.
    if (std::fabs(esub) > std::fabs(eon)) {
      return true;
    }
  }
  return false;
}

const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::Holds:
      return "holds";
    case Verdict::Exceeded:
      return "EXCEEDED";
    case Verdict::Unknown:
      return "UNKNOWN";
    case Verdict::NoLimit:
      break;
  }
  return "-";
}

namespace {

Extremes check_points(const CaseRun& run, const std::vector<PointResult>& points,
                      const Limits& limits) {
  Extremes e;
  e.bundles_in_corona = any_bundle_in_corona(run);
  const std::vector<PointStatus> statuses = point_statuses(run, points);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PointResult& p = points[i];
    const PointStatus state = statuses[i];
    // This must come before the test for a result: a point that did not converge has ion flow but
    // leaves the loop body below.
    if (state == PointStatus::Ok || state == PointStatus::NotConverged) {
      e.any_corona = true;
    }
    if (!has_result(state)) {
      // A comparison adds 0 or 1; without_result() sums these four counters for the verdicts.
      e.step_limited += state == PointStatus::StepLimit;
      e.unconverged += state == PointStatus::NotConverged;
      e.not_finite += state == PointStatus::NotFinite;
      e.too_coarse += state == PointStatus::TooCoarse;
      continue;
    }
    const double field = std::fabs(D(p.EENH));
    const double current = std::fabs(D(p.CURG));
    // The first result is taken whatever its size, so a row of zero fields still reports a
    // position. On a tie the earlier point stays.
    if (!e.any_result || field > e.field) {
      e.field = field;
      e.field_x = p.x;
    }
    if (!e.any_result || current > e.current) {
      e.current = current;
      e.current_x = p.x;
    }
    // Set after both comparisons, since each relies on it to recognise the first result.
    e.any_result = true;
  }
  e.field_verdict = verdict(limits.max_field, e.any_result, e.field, e.without_result());
  e.current_verdict = verdict(limits.max_current, e.any_result, e.current, e.without_result());
  return e;
}

// The verdict on a noise or interference level: Unknown when the case gives
// no level (NaN), or when no level within range exceeds the limit and some
// level is out of range; `within`: `level` itself is within range.
Verdict level_verdict(const std::optional<double>& limit, double level, bool within,
                      int out_of_range) {
  if (!limit) {
    return Verdict::NoLimit;
  }
  // NaN fails every comparison and would otherwise fall through to Holds.
  if (std::isnan(level)) {
    return Verdict::Unknown;
  }
  if (within && level > *limit) {
    return Verdict::Exceeded;
  }
  // A level of -inf, where no bundle contributes, Holds as long as nothing is out of range.
  return out_of_range > 0 ? Verdict::Unknown : Verdict::Holds;
}

// The largest of levels at the positions x (case units), over the levels
// within their formulas' range (over all when none is); NaN if any is NaN.
// `range` is set to why the first level out of range is, `count` to how many are.
// Returns false when no level is within range.
bool largest_level(const std::vector<real>& levels, const std::vector<corona::OutOfRange>& ranges,
                   const std::vector<PointResult>& points, double& level, double& x,
                   corona::OutOfRange& range, int& count) {
  level = -std::numeric_limits<double>::infinity();
  x = 0.0;
  range = corona::OutOfRange::None;
  count = 0;
  // A second maximum over all levels, in range or not, kept for the case that none is in range.
  double any_level = level, any_x = 0.0;
  bool any_within = false;
  for (std::size_t i = 0; i < levels.size() && i < points.size(); ++i) {
    if (std::isnan(levels[i])) {
      level = D(levels[i]);
      return true;
    }
    const corona::OutOfRange r = i < ranges.size() ? ranges[i] : corona::OutOfRange::None;
    // Levels of 48, 55 (out of range) and 51 give level 51 and count 1. A limit of 50 is then
    // Exceeded, while one of 53 is Unknown because of the 55.
    if (r != corona::OutOfRange::None) {
      range = count == 0 ? r : range;
      ++count;
    } else {
      any_within = true;
      if (D(levels[i]) > level) {
        level = D(levels[i]);
        x = D(points[i].x);
      }
    }
    if (D(levels[i]) > any_level) {
      any_level = D(levels[i]);
      any_x = D(points[i].x);
    }
  }
  // The test of count lets an empty row return true, with level still -inf.
  if (!any_within && count > 0) {
    level = any_level;
    x = any_x;
    return false;
  }
  return true;
}

}  // namespace

Extremes check_limits(const CaseRun& run, const Limits& limits) {
  Extremes e = check_points(run, run.result.points, limits);
  const CoronaEffects& c = run.effects;
  e.noise_within = largest_level(c.noise_l50, c.noise_range, run.result.points, e.noise,
                                 e.noise_x, e.noise_range, e.noise_out_of_range);
  e.ri = D(c.reporting.level);
  // A NaN position means there is no positive bundle and is handed on without unit conversion.
  e.ri_x = std::isnan(c.reporting.x) ? D(c.reporting.x)
                                     : metres_in_case_unit(run.read, D(c.reporting.x));
  e.ri_range = c.reporting_range;
  e.ri_within = c.reporting_range == corona::OutOfRange::None;
  // The interference of the ground row is judged at one reporting point, so the count is 0 or 1.
  e.ri_out_of_range = e.ri_within ? 0 : 1;
  e.noise_verdict = level_verdict(limits.max_noise, e.noise, e.noise_within, e.noise_out_of_range);
  e.ri_verdict = level_verdict(limits.max_ri, e.ri, e.ri_within, e.ri_out_of_range);
  return e;
}

Extremes check_edge(const CaseRun& run, const Limits& limits) {
  // A default Extremes has its verdicts at NoLimit, so holds() is true for it even when limits are
  // given.
  if (run.edge.empty()) {
    return Extremes{};  // no row edge asked: nothing to judge
  }
  Extremes e = check_points(run, run.edge, limits);
  const CoronaEffects& c = run.effects;
  e.noise_within = largest_level(c.edge_noise_l50, c.edge_noise_range, run.edge, e.noise,
                                 e.noise_x, e.noise_range, e.noise_out_of_range);
  e.ri_within = largest_level(c.edge_interference, c.edge_interference_range, run.edge, e.ri,
                              e.ri_x, e.ri_range, e.ri_out_of_range);
  e.noise_verdict = level_verdict(limits.max_noise, e.noise, e.noise_within, e.noise_out_of_range);
  e.ri_verdict = level_verdict(limits.max_ri, e.ri, e.ri_within, e.ri_out_of_range);
  return e;
}

}  // namespace ionbelt
