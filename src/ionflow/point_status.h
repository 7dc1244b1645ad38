// How the ion-flow solution settled each ground point, and what the point's
// results are worth: the report does not print it, the companions judge and
// export it. One type for every surface.
#pragma once

#include <cstdint>

#include "model/array1.h"
#include "model/records.h"

namespace ionbelt {

enum class PointStatus : std::uint8_t {
  NotComputed,   // no result stored (before the solution)
  Ok,            // ion flow solved
  NoCorona,      // the bundle reached is not in corona: nominal field only
  ZeroField,     // the field at a point of the trace vanishes: zeros, bundle 0
  StepLimit,     // no bundle within 5000 steps: zeros, bundle 0
  NotConverged,  // 100 passes without convergence: results stored all the same, not a result
  NotFinite,     // some stored value is not a finite number: not a result (set by the
                 // companions' judgement of the values, never by the solution)
  TooCoarse,     // the nominal field is off the line charges' own field: the increment is too
                 // coarse for the geometry; not a result (the companions' judgement too)
};

using PointStatuses = Array1<PointStatus, kMaxPoints>;

// "ok", "no corona", "zero field", "step limit", "unconverged", "not finite",
// "too coarse" (the name the exports write), "not computed".
const char* status_name(PointStatus status);

// True for the outcomes that are results: Ok, NoCorona, ZeroField.
bool has_result(PointStatus status);

}  // namespace ionbelt
