// A map of the solved cross-section as a standalone SVG document: the field
// magnitude and the densities of both ion species over the region of the
// line (three panels, colour scales), with the bundles and a few field lines.
#pragma once

#include <string>

#include "field/ion_field.h"
#include "model/records.h"

namespace ionbelt::field {

// `c`: the case as read (its titles and unit).
std::string render_field_map(const AREA& c, const Problem& problem, const Solution& solution);

}  // namespace ionbelt::field
