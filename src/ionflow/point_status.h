// How the ion-flow solution settled each ground point; the report does not
// print it, but tools that post-process the results do.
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
  NotConverged,  // 100 passes without convergence: results stored all the same
};

using PointStatuses = Array1<PointStatus, kMaxPoints>;

const char* status_name(PointStatus status);  // "ok", "no corona", ...

}  // namespace ionbelt
