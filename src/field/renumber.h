// The same mesh with its nodes numbered in a given order and its triangles
// in the order of their first node: the transport sweeps its cells in the
// order of the potential, and with the nodes stored in that order (and the
// triangles, and so the dual faces, near their nodes) its sweeps and their
// set-up read memory nearly in sequence instead of all over it.
#pragma once

#include <vector>

#include "field/mesh.h"

namespace ionbelt::field {

// `key` per node; the nodes are numbered by decreasing key (equal keys in
// their old order).
Mesh renumbered(const Mesh& mesh, const std::vector<double>& key);

// An estimate of the nominal potential of every node [V], close enough to
// number the nodes by without solving for it: each cylinder a line charge
// (with its image in the ground y = 0) that alone would hold it at its
// conductor's voltage `volts`; in a coaxial domain the logarithmic potential
// between the cylinder and the far radius.
std::vector<double> potential_estimate(const Mesh& mesh, const Domain& domain,
                                       const std::vector<double>& volts);

}  // namespace ionbelt::field
