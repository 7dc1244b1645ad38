// Flux-line tracing; see efld.h.
#include "ionflow/efld.h"

#include <cmath>
#include <memory>

#include "electro/point_field.h"
#include "ionflow/flux_line.h"
#include "ionflow/space_charge.h"
#include "model/format.h"

namespace ionbelt {
namespace {

constexpr real kFarAway = 1e16f;  // starting best squared distance of the search [m2]

// The nearest bundle to the current trace point.
struct Nearest {
  std::int32_t INEAR = 0;  // bundle number (0 until a search of the run finds one)
  real RNEAR = 0.0f;       // its equivalent radius, DEQ / 2 [m]
  real DNEAR = 0.0f;       // distance from the trace point to its centre [m]
};

void search_nearest(const AREA& area, real XE, real YE, Nearest& near) {
  real best = kFarAway;  // squared distance [m2]
  for (int i = 1; i <= area.NB; ++i) {
    const double dx = D(XE) - D(area.XB(i));
    const double dy = D(YE) - D(area.YB(i));
    const real d2 = store(dx * dx + dy * dy);
    if (d2 < best) {
      near.INEAR = i;
      near.RNEAR = store(D(area.DEQ(i)) * D(0.5f));
      best = d2;
    }
  }
  near.DNEAR = store(std::sqrt(D(best)));
}

// Within one increment of the bundle centre (STEP >= RNEAR) or of its
// equivalent surface (STEP < RNEAR).
bool within_reach(real STEP, const Nearest& near) {
  if (STEP >= near.RNEAR) {
    return near.DNEAR <= STEP;
  }
  return D(near.DNEAR) - D(STEP) <= D(near.RNEAR);
}

// Closes the line at the equivalent surface and forms TAUPATH backwards.
void close_line(const AREA& area, const Nearest& near, FluxLine& line, real VPREV) {
  const int N = line.NSTEP;
  line.INEAR = near.INEAR;
  line.VBND = store(1000.0 * D(area.KV(near.INEAR)));
  line.GAP = store(D(near.DNEAR) - D(near.RNEAR));
  line.WEAKCLOSE = false;
  if (line.GAP == 0.0f) {
    // The last point lies on the surface: the closing segment adds nothing.
    line.ENPATH(N + 1) = line.ENPATH(N);
    line.TAUPATH(N + 1) = 0.0f;
  } else {
    line.ENPATH(N + 1) = store((D(line.VBND) - D(VPREV)) / D(line.GAP));
    // The equivalent surface is not an equipotential at VBND (the other bundles
    // shift its potential by up to a few kV), so over a short gap the closing
    // field can come out near zero or with the wrong sign, and its transit far
    // too long. Where it is weaker than the last step's field, the segment's
    // transit takes the last step's field instead. The voltage integral keeps
    // GAP x the closing field, so that it still ends at VBND.
    line.WEAKCLOSE = std::fabs(line.ENPATH(N + 1)) < std::fabs(line.ENPATH(N));
    const real closing = line.WEAKCLOSE ? line.ENPATH(N) : line.ENPATH(N + 1);
    line.TAUPATH(N + 1) = store(D(line.GAP) / std::fabs(D(closing)));
  }
  for (int j = N; j >= 1; --j) {
    line.TAUPATH(j) = store(D(area.STEP) / std::fabs(D(line.ENPATH(j))) + D(line.TAUPATH(j + 1)));
  }
}

void zero_field(int k, OUT& out) {
  out.ENOM(k) = 0.0f;
  out.EENH(k) = 0.0f;
  out.CURG(k) = 0.0f;
  out.CURB(k) = 0.0f;
  out.RHOB(k) = 0.0f;
  out.IONG(k) = 0;
  out.IBND(k) = 0;
}

enum class Trace { Reached, ZeroField, StepLimit };

// Traces the flux line from ground point k; fills `line` when a bundle is reached.
Trace trace(int k, AREA& area, B& b, Nearest& near, FluxLine& line, real& VPREV,
            std::ostream& console) {
  const real STEP = area.STEP;
  VPREV = 0.0f;
  b.XV = area.XG(k);
  b.YV = STEP;
  VOLTS(area, b);
  const real SGN = b.VP < 0.0f ? 1.0f : -1.0f;  // up the potential from a positive point

  line.NSTEP = 1;
  b.XE = area.XG(k);
  b.YE = 0.0f;
  EXYM(area, b, console);
  if (area.IZERO == 1) {
    return Trace::ZeroField;
  }
  std::int32_t NSKIP = 0;
  for (;;) {
    const real h = store(D(SGN) * D(STEP));
    b.XV = store(D(b.XE) + D(h) * D(b.EX));
    b.YV = store(D(b.YE) + D(h) * D(b.EY));
    VOLTS(area, b);
    b.XE = b.XV;
    b.YE = b.YV;
    if (line.NSTEP == 1 || line.NSTEP > NSKIP) {
      search_nearest(area, b.XE, b.YE, near);
      if (line.NSTEP == 1) {
        // Steps 2..NSKIP cannot come within reach: skip their search. A negative
        // or non-finite quotient (STEP of 0) gives no skipping.
        NSKIP = to_int32((D(near.DNEAR) - D(near.RNEAR)) / D(STEP));
      }
    }
    line.ENPATH(line.NSTEP) = store((D(b.VP) - D(VPREV)) / D(STEP));
    VPREV = b.VP;
    if (within_reach(STEP, near)) {
      return Trace::Reached;
    }
    if (line.NSTEP == kMaxSteps) {
      return Trace::StepLimit;
    }
    line.NSTEP += 1;
    EXYM(area, b, console);
    if (area.IZERO == 1) {
      return Trace::ZeroField;
    }
  }
}

}  // namespace

std::int64_t EFLD(AREA& area, B& b, OUT& out, std::ostream& console, std::ostream& report,
                  PointStatuses* status) {
  // Zero-filled working storage, allocated once for all points.
  const auto line = std::make_unique<FluxLine>();
  const auto work = std::make_unique<SpaceChargeWork>();
  Nearest near;
  std::int64_t steps = 0;
  for (int k = 1; k <= area.NX; ++k) {
    real VPREV = 0.0f;  // potential at the previous trace point [V]
    const Trace outcome = trace(k, area, b, near, *line, VPREV, console);
    steps += line->NSTEP;
    PointStatus settled = PointStatus::NotComputed;
    switch (outcome) {
      case Trace::ZeroField:
        zero_field(k, out);
        settled = PointStatus::ZeroField;
        break;
      case Trace::StepLimit:
        report << " *** FOR X-GROUND=" << fmt_real(area.XG(k), 7, 2) << " STEPS EXCEED 5000."
               << "  DISREGARD RESULTS ***" << kFileEol;
        settled = PointStatus::StepLimit;
        break;
      case Trace::Reached:
        if (near.INEAR == 0) {
          // "Within reach" before any search of the run has found a bundle
          // (every squared distance at or above 1e16 m2): no bundle to close on.
          zero_field(k, out);
          settled = PointStatus::ZeroField;
          break;
        }
        close_line(area, near, *line, VPREV);
        settled = space_charge(k, *line, area, b, *work, out, report);
        break;
    }
    if (status != nullptr) {
      (*status)(k) = settled;
    }
  }
  return steps;
}

}  // namespace ionbelt
