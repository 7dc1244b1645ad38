// Changes to a case as read, for design studies: raise the bundles, scale
// their voltages or their horizontal positions (pole spacing), scale the ion
// mobilities, replace the onset gradients. Applied to the case in its own
// units before the computation, each value rounded to single precision as
// the reader would have stored it.
#pragma once

#include <optional>

#include "model/records.h"

namespace ionbelt {

struct CaseEdit {
  double raise = 0.0;               // added to every bundle height [case length unit]
  double kv_factor = 1.0;           // every bundle voltage x
  double spread = 1.0;              // every bundle's horizontal position x
  double mobility_factor = 1.0;     // both ion mobilities x
  std::optional<double> onset_pos;  // onset gradient of positive bundles [kV/cm]
  std::optional<double> onset_neg;  // of negative bundles [kV/cm]
  std::optional<real> increment;    // integration increment [case length unit]
};

AREA apply_edit(const AREA& read, const CaseEdit& edit);

}  // namespace ionbelt
