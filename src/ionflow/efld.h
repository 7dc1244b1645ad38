// Ion-flow solution for every ground point: traces the nominal flux line from
// the ground point, by steps of STEP along the field, to the bundle on which
// it ends, and hands the line to the space-charge solution.
#pragma once

#include <cstdint>
#include <ostream>

#include "ionflow/flux_trace.h"
#include "ionflow/point_status.h"
#include "model/records.h"
#include "parallel/progress_line.h"
#include "parallel/threads.h"

namespace ionbelt {

// Fills OUT for ground points 1..NX. All lengths must be metric and Q known.
// Points with a vanishing field get zeros and bundle 0; points whose trace
// needs more than 5000 steps keep zeros and get a warning line in `report`.
// The field evaluation writes its weak-field lines to `console`; a `console`
// without a stream buffer (std::ostream(nullptr)) takes nothing, and the
// lines are then not kept in memory point by point either. Returns the
// number of trace steps taken over all points (a measure of the work done).
// When `status` is given, it receives the outcome of every point.
//
// The points are traced on up to `threads` threads when the case is large
// enough to gain; the results, the console and the report are the same bytes
// for every thread count. The evaluation fields of B (XV .. EY) are scratch
// and hold no meaning afterwards.
//
// `numerics` sets the step limit of a flux line and the convergence band and
// passes of the space-charge iteration (the program's 5000, 0.05 %, 100). `carry`, when
// given, is the nearest-bundle state before point 1 and receives the state
// after point NX, so that a longer ground row can run in parts of 100 points.
// `progress`, when given, counts each point done.
std::int64_t EFLD(AREA& area, B& b, OUT& out, std::ostream& console, std::ostream& report,
                  PointStatuses* status = nullptr, Threads threads = {},
                  const Numerics& numerics = {}, Nearest* carry = nullptr,
                  ProgressLine* progress = nullptr);

}  // namespace ionbelt
