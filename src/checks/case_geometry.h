// The geometry a line-charge model can represent: every bundle's equivalent
// cylinder (radius DEQ / 2 about its centre) clear of every other one and of
// the ground, and its subconductors clear of each other. Bundles whose
// cylinders overlap or touch, or a cylinder that reaches the ground, give line
// charges and fields that look plausible and mean nothing (a pole 2 mm from
// the other takes the other's sign); subconductors that overlap give a
// maximum surface gradient without bound. A gap that air cannot hold is no
// line either: the voltage across the clear gap between two equivalent
// cylinders, or a cylinder and the ground, above what a uniform field across
// that length holds (air_breakdown.h: the strongest gap there is, so no real
// line comes near it). The companions refuse such a case. The program itself
// keeps its report as it is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/records.h"

namespace ionbelt {

// One message per fault, in bundle order (a bundle's own faults, then the
// pairs, each pair once); none when the case `read` (in its own units, as the
// reader left it) is clear. Distances are given in metres, the gaps named.
std::vector<std::string> geometry_problems(const AREA& read);

// The extent a finite-element mesh of the cross-section can hold (the 2-D
// field solver's): every bundle centre and every ground point `extent_m`
// metres at most from x = 0 and the ground (a mesh out to 40 times the
// highest bundle and 6 times the widest position, graded from centimetres at
// the bundles, loses its precision beyond that). One message per bundle, one
// for the ground row, one for the row edge (the points -X and +X, X =
// `row_edge_m` [m], when given); `ground_x` in metres. Every surface holds a
// case to it, as the solver's ground row beyond it means nothing either.
std::vector<std::string> extent_problems(const AREA& read, const std::vector<double>& ground_x,
                                         double extent_m,
                                         std::optional<double> row_edge_m = std::nullopt);

constexpr double kMaxExtent = 20000.0;  // the extent every surface holds a case to [m]

// An ion mobility that is not above 0 drives the ions against the field: the
// ion flow then gives currents of the wrong sign that look like results. The
// reader (and so the program) accepts any finite mobility; the companions
// refuse it, one message per polarity, the value as the case gives it
// [cm2/(V s)]. Both polarities count, as a study may reverse the voltages.
std::vector<std::string> mobility_problems(real mobility_pos, real mobility_neg);

}  // namespace ionbelt
