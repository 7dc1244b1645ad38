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

}  // namespace ionbelt::field
