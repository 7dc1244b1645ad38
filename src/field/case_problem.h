// The field problem of a case: its bundles as equivalent cylinders (radius
// DEQ / 2), or as their real subconductors (subconductors.h), at their
// voltages, which of them are in corona and at what surface
// charge they reach onset (both as the program decides them, from its line
// charges and its subconductor gradient 10 Q / (pi eps0 DIAM NCOND)), the ion
// mobilities, the ground points, and a far boundary well beyond the line.
#pragma once

#include <vector>

#include "driver/compute.h"
#include "field/ion_field.h"
#include "model/records.h"

namespace ionbelt::field {

// Far boundary radius: 40 times the highest bundle, and at least 6 times the
// widest ground point or bundle position and 200 m, times `far_factor` (the
// ions of a bundle in light corona that leave the domain take a share of the
// space charge with them: halving this radius changes a monopole's ground
// current by 1 %, doubling it by 0.2 %).
// `e`: the case's electrostatics; `ground_x`: the ground points [m].
// `real_bundles`: every subconductor meshed at the bundle voltage, for a case
// that subconductor_problems (subconductors.h) accepts; which bundles are in
// corona and their onset charge are the same either way (the onset charge,
// eps0 x onset gradient x the subconductors' total perimeter, is then held
// on the subconductors' surfaces themselves).
Problem case_problem(const Electrostatics& e, const std::vector<double>& ground_x,
                     double far_factor = 1.0, bool real_bundles = false);

// The same for a case as the reader left it, at its own ground row.
Problem case_problem(const AREA& read, double far_factor = 1.0, bool real_bundles = false);

}  // namespace ionbelt::field
