// The computation of an accepted case; see compute.h.
#include "driver/compute.h"

#include <algorithm>
#include <sstream>

#include "driver/units.h"
#include "electro/mango.h"
#include "ionflow/efld.h"
#include "model/constants.h"

namespace ionbelt {
namespace {

// Results of points 1..NX of one part of the ground row.
void append_points(const AREA& metric, const AREA& back, const OUT& out,
                   const PointStatuses& status, std::vector<PointResult>& points) {
  for (int k = 1; k <= metric.NX; ++k) {
    points.push_back({back.XG(k), metric.XG(k), out.ENOM(k), out.EENH(k), out.CURG(k), out.IONG(k),
                      out.TTR(k), out.IBND(k), out.CURB(k), out.RHOB(k), status(k)});
  }
}

// Sets the ground row of `area` to positions first.. of `ground` (at most 100).
void set_ground(AREA& area, const std::vector<real>& ground, std::size_t first) {
  const std::size_t count = std::min<std::size_t>(kMaxPoints, ground.size() - first);
  area.NX = static_cast<std::int32_t>(count);
  for (std::size_t i = 0; i < count; ++i) {
    area.XG(static_cast<int>(i) + 1) = ground[first + i];
  }
}

}  // namespace

void store_constants(B& b) {
  b.PI = kPi;
  b.EPS0 = kEps0;
  b.CK = kCK;
}

Electrostatics case_electrostatics(const AREA& read) {
  Electrostatics e;
  store_constants(e.b);
  e.metric = read;
  if (e.metric.IUNIT != 2) {
    english_to_metric(e.metric);
  }
  MANGO(e.metric, e.b);
  onset_voltages(e.metric, e.b, e.VON);
  return e;
}

Computation compute_case(const AREA& read, const ComputeOptions& options) {
  Computation c;
  AREA& area = c.area;
  area = read;
  if (!options.ground.empty()) {
    set_ground(area, options.ground, 0);
  }
  if (options.progress != nullptr) {
    options.progress->add_work(
        options.ground.empty() ? area.NX : static_cast<std::int64_t>(options.ground.size()));
  }
  const bool english = area.IUNIT != 2;
  Electrostatics e = case_electrostatics(area);
  c.b = e.b;
  c.VON = e.VON;
  area = e.metric;
  c.metric = area;
  std::ostringstream kept, report;
  std::ostream discarded(nullptr);  // no buffer: takes nothing
  std::ostream& console = options.keep_console ? kept : discarded;
  Nearest carry;  // the nearest bundle, carried from part to part of a long row
  c.steps = EFLD(area, c.b, c.out, console, report, &c.status, options.threads, options.numerics,
                 &carry, options.progress);
  if (english) {
    metric_to_english(area);
  }
  append_points(c.metric, area, c.out, c.status, c.points);

  // The rest of a replaced ground row, 100 positions at a time, converted as
  // the first part was.
  for (std::size_t first = kMaxPoints; first < options.ground.size(); first += kMaxPoints) {
    AREA part = c.metric;
    set_ground(part, options.ground, first);
    AREA back = part;
    for (int k = 1; k <= part.NX; ++k) {
      part.XG(k) = english ? feet_to_metres(part.XG(k)) : part.XG(k);
      back.XG(k) = english ? metres_to_feet(part.XG(k)) : part.XG(k);
    }
    B b = c.b;
    OUT out{};
    PointStatuses status{};
    c.steps += EFLD(part, b, out, console, report, &status, options.threads, options.numerics,
                    &carry, options.progress);
    append_points(part, back, out, status, c.points);
  }
  c.console = kept.str();
  c.report = report.str();
  return c;
}

}  // namespace ionbelt
