// The results report SKYRUN.OUT: the case echoed in its own units (titles,
// bundles with their onset voltages, corona and mobility data, increment) and
// one row of metric results per ground point. Fixed columns, CR LF line ends.
#pragma once

#include <ostream>

#include "model/records.h"

namespace ionbelt {

// Writes the 16 + NB + NX lines of the report; VON(i) is the onset voltage of
// bundle i [kV].
void write_report(const AREA& area, const OUT& out, const Array1<real, kMaxBundles>& VON,
                  std::ostream& file);

}  // namespace ionbelt
