// A case's bundles as their real subconductors, for the 2-D field solver's
// --subconductors: the n = NCOND subconductors of a bundle (radius DIAM / 2)
// at the corners of a regular polygon with adjacent spacing s = SPAC, on the
// circle of radius R = s / (2 sin(pi / n)) about the bundle centre, one side
// of the polygon horizontal at the bottom (subconductor k at the angle
// -pi/2 + pi/n + 2 pi k / n from +x); a single conductor at the centre.
// Metres.
#pragma once

#include <string>
#include <vector>

#include "field/mesh.h"
#include "model/records.h"

namespace ionbelt::field {

// The most subconductors a bundle may have with --subconductors: each is
// meshed round with its own elements.
constexpr int kMaxSubconductors = 100;

// The subconductors of a bundle centred at (x, y) [m]: n of radius r [m],
// adjacent spacing s [m] (unused for n = 1), each marked as belonging to
// `conductor`.
std::vector<Cylinder> subconductors(double x, double y, int n, double r, double s, int conductor);

// Why the bundles of the case `read` (in its own units, as the reader left
// it) cannot be meshed as subconductors: a number of subconductors that is
// not a whole number from 1 to kMaxSubconductors, subconductors of a bundle
// that overlap or touch (spacing not above the diameter), a subconductor
// that reaches the ground, and subconductors of two bundles that overlap.
// One message per fault, in bundle order; distances in metres. Call it on a
// case whose equivalent cylinders passed geometry_problems (src/checks).
std::vector<std::string> subconductor_problems(const AREA& read);

}  // namespace ionbelt::field
