// Names of the point outcomes; see point_status.h.
#include "ionflow/point_status.h"

namespace ionbelt {

// Turns a point outcome into fixed text and sorts outcomes into results and non-results; both
// functions are stateless.
const char* status_name(PointStatus status) {
  switch (status) {
    case PointStatus::Ok:
      return "ok";
    case PointStatus::NoCorona:
      return "no corona";
    case PointStatus::ZeroField:
      return "zero field";
    case PointStatus::StepLimit:
      return "step limit";
    case PointStatus::NotConverged:
      return "unconverged";
    case PointStatus::NotFinite:
      return "not finite";
    case PointStatus::TooCoarse:
      return "too coarse";
    // Leaves the switch to share the final return, which also catches a value matching no
    // enumerator.
    case PointStatus::NotComputed:
      break;
  }
  return "not computed";
}

// Lists the accepted outcomes, so a newly added enumerator yields false until named here.
bool has_result(PointStatus status) {
  return status == PointStatus::Ok || status == PointStatus::NoCorona ||
         status == PointStatus::ZeroField;
}

}  // namespace ionbelt
