// The flux line of one ground point; see flux_trace.h.
#include "ionflow/flux_trace.h"

#include <cmath>

namespace ionbelt {
namespace {

constexpr real kFarAway = 1e16f;  // starting best squared distance of the search [m2]

// Returns true when a bundle closer than 1e8 m was found.
bool search_nearest(const AREA& area, real XE, real YE, Nearest& near) {
  real best = kFarAway;  // squared distance [m2]
  bool found = false;
  for (int i = 1; i <= area.NB; ++i) {
    const double dx = D(XE) - D(area.XB(i));
    const double dy = D(YE) - D(area.YB(i));
    const real d2 = store(dx * dx + dy * dy);
    if (d2 < best) {
      near.INEAR = i;
      near.RNEAR = store(D(area.DEQ(i)) * D(0.5f));
      best = d2;
      found = true;
    }
  }
  near.DNEAR = store(std::sqrt(D(best)));
  return found;
}

// Within one increment of the bundle centre (STEP >= RNEAR) or of its
// equivalent surface (STEP < RNEAR).
bool within_reach(real STEP, const Nearest& near) {
  if (STEP >= near.RNEAR) {
    return near.DNEAR <= STEP;
  }
  return D(near.DNEAR) - D(STEP) <= D(near.RNEAR);
}

}  // namespace

Trace trace_point(int k, const AREA& area, const LineCharges& lines, Nearest& near, B& b,
                  FluxTrace& trace, std::ostream& console) {
  FluxLine& line = trace.line;
  const real STEP = area.STEP;
  trace.first = FirstSearch::None;
  b.XV = area.XG(k);
  b.YV = STEP;
  VOLTS(lines, b);
  const real SGN = b.VP < 0.0f ? 1.0f : -1.0f;  // up the potential from a positive point
  const real h = store(D(SGN) * D(STEP));       // signed step along the unit field vector [m]

  line.NSTEP = 1;
  b.XE = area.XG(k);
  b.YE = 0.0f;
  EXYM(lines, trace.IZERO, b, console);
  if (trace.IZERO == 1) {
    return Trace::ZeroField;
  }
  std::int32_t NSKIP = 0;
  bool potentials = true;  // the line can still reach a bundle
  for (;;) {
    b.XE = store(D(b.XE) + D(h) * D(b.EX));
    b.YE = store(D(b.YE) + D(h) * D(b.EY));
    if (line.NSTEP == 1 || line.NSTEP > NSKIP) {
      const bool found = search_nearest(area, b.XE, b.YE, near);
      if (line.NSTEP == 1) {
        trace.first = found ? FirstSearch::Found : FirstSearch::NotFound;
        // Steps 2..NSKIP cannot come within reach: skip their search. A negative
        // or non-finite quotient (STEP of 0) gives no skipping.
        NSKIP = to_int32((D(near.DNEAR) - D(near.RNEAR)) / D(STEP));
        potentials = NSKIP < trace.max_steps();
      }
    }
    if (potentials) {
      // Evaluated here rather than after the trace: the potentials do not feed
      // the trace, so the processor overlaps them with its chain of steps.
      b.XV = b.XE;
      b.YV = b.YE;
      VOLTS(lines, b);
      trace.VS(line.NSTEP) = b.VP;
    }
    if (within_reach(STEP, near)) {
      return Trace::Reached;
    }
    if (line.NSTEP == trace.max_steps()) {
      return Trace::StepLimit;
    }
    line.NSTEP += 1;
    EXYM(lines, trace.IZERO, b, console);
    if (trace.IZERO == 1) {
      return Trace::ZeroField;
    }
  }
}

void close_line(const AREA& area, const Nearest& near, FluxTrace& trace) {
  FluxLine& line = trace.line;
  const int N = line.NSTEP;
  // The potential rise over every step, from 0 at the ground point.
  real VPREV = 0.0f;  // potential at the previous trace point [V]
  for (int j = 1; j <= N; ++j) {
    line.ENPATH(j) = store((D(trace.VS(j)) - D(VPREV)) / D(area.STEP));
    VPREV = trace.VS(j);
  }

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

}  // namespace ionbelt
