// The nominal flux line of one ground point: traced from the ground by steps
// of STEP along the field direction until it comes within reach of a bundle,
// then closed at the bundle's equivalent surface with the potential rise of
// every step (ENPATH) and the nominal transit integrals (TAUPATH).
#pragma once

#include <cstdint>
#include <ostream>

#include "electro/point_field.h"
#include "ionflow/flux_line.h"
#include "model/records.h"

namespace ionbelt {

// The nearest bundle to the current trace point; it carries from one ground
// point to the next when a point's searches find no bundle.
struct Nearest {
  std::int32_t INEAR = 0;  // bundle number (0 until a search of the run finds one)
  real RNEAR = 0.0f;       // its equivalent radius, DEQ / 2 [m]
  real DNEAR = 0.0f;       // distance from the trace point to its centre [m]
};

// How the search after the first step went: it decides whether a point
// depends on the nearest-bundle state left by the point before.
enum class FirstSearch {
  None,      // no step taken (a vanishing field at the ground point)
  Found,     // a bundle within 1e8 m: the point depends on nothing before it
  NotFound,  // every squared distance at or above 1e16 m2: INEAR and RNEAR carry
};

enum class Trace { Reached, ZeroField, StepLimit };

// Working storage of one trace.
struct FluxTrace {
  explicit FluxTrace(int max_steps = kMaxSteps) : line(max_steps), VS(max_steps) {}
  int max_steps() const { return VS.capacity(); }
  FluxLine line;
  Vector1<real> VS;  // potential at the trace point after each step [V]
  FirstSearch first = FirstSearch::None;
  std::int32_t IZERO = 0;  // flag of the last field evaluation
};

// Traces the flux line of ground point k, starting from `near`. The
// potentials along the line are evaluated only where the line can still reach
// a bundle: when the skip count of the first search already covers the step
// limit, no later step searches, the line cannot be closed, and its potentials
// would never be used.
Trace trace_point(int k, const AREA& area, const LineCharges& lines, Nearest& near, B& b,
                  FluxTrace& trace, std::ostream& console);

// For a line that reached bundle near.INEAR: ENPATH and TAUPATH of every step
// and of the closing segment, GAP, VBND and INEAR.
void close_line(const AREA& area, const Nearest& near, FluxTrace& trace);

}  // namespace ionbelt
