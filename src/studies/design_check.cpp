// Design check of a computed case; see design_check.h.
#include "studies/design_check.h"

#include <cmath>
#include <cstdint>

namespace ionbelt {
namespace {

bool finite(real v) { return std::isfinite(v); }

Verdict verdict(const std::optional<double>& limit, bool any_result, double largest,
                int without_result) {
  if (!limit) {
    return Verdict::NoLimit;
  }
  if (any_result && largest > *limit) {
    return Verdict::Exceeded;
  }
  return without_result > 0 || !any_result ? Verdict::Unknown : Verdict::Holds;
}

}  // namespace

PointStatus judged_status(const PointResult& p) {
  switch (p.status) {
    case PointStatus::StepLimit:
    case PointStatus::ZeroField:
    case PointStatus::NotConverged:
    case PointStatus::NotFinite:
      return p.status;
    case PointStatus::Ok:
    case PointStatus::NoCorona:
    case PointStatus::NotComputed:
      break;
  }
  const bool all_finite = finite(p.ENOM) && finite(p.EENH) && finite(p.CURG) && finite(p.TTR) &&
                          finite(p.CURB) && finite(p.RHOB) && p.IONG != INT32_MIN;
  if (!all_finite) {
    return PointStatus::NotFinite;
  }
  return p.status == PointStatus::Ok ? PointStatus::Ok : PointStatus::NoCorona;
}

bool charges_finite(const CaseRun& run) {
  const Computation& c = run.result;
  bool finite_charges = true;
  for (int i = 1; i <= c.metric.NB; ++i) {
    // CK x Q as the field evaluation stores it: 3e38 kV gives a finite Q
    // whose product with CK is beyond single precision.
    const real CKQ = store(D(c.b.CK) * D(c.b.Q(i)));
    finite_charges = finite_charges && finite(CKQ) && finite(c.metric.DEQ(i));
  }
  return finite_charges;
}

std::vector<PointStatus> point_statuses(const CaseRun& run) {
  const bool finite_charges = charges_finite(run);
  std::vector<PointStatus> statuses;
  for (const PointResult& p : run.result.points) {
    statuses.push_back(finite_charges ? judged_status(p) : PointStatus::NotFinite);
  }
  return statuses;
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

Extremes check_points(const std::vector<PointResult>& points, bool finite_charges,
                      const Limits& limits) {
  Extremes e;
  for (const PointResult& p : points) {
    const PointStatus state = finite_charges ? judged_status(p) : PointStatus::NotFinite;
    if (state == PointStatus::Ok || state == PointStatus::NotConverged) {
      e.any_corona = true;
    }
    if (!has_result(state)) {
      e.step_limited += state == PointStatus::StepLimit;
      e.unconverged += state == PointStatus::NotConverged;
      e.not_finite += state == PointStatus::NotFinite;
      continue;
    }
    const double field = std::fabs(D(p.EENH));
    const double current = std::fabs(D(p.CURG));
    if (!e.any_result || field > e.field) {
      e.field = field;
      e.field_x = p.x;
    }
    if (!e.any_result || current > e.current) {
      e.current = current;
      e.current_x = p.x;
    }
    e.any_result = true;
  }
  e.field_verdict = verdict(limits.max_field, e.any_result, e.field, e.without_result());
  e.current_verdict = verdict(limits.max_current, e.any_result, e.current, e.without_result());
  return e;
}

}  // namespace

Extremes check_limits(const CaseRun& run, const Limits& limits) {
  return check_points(run.result.points, charges_finite(run), limits);
}

Extremes check_edge(const CaseRun& run, const Limits& limits) {
  if (run.edge.empty()) {
    return Extremes{};  // no row edge asked: nothing to judge
  }
  return check_points(run.edge, charges_finite(run), limits);
}

}  // namespace ionbelt
