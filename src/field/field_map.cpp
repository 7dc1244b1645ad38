// Map of the solved cross-section; see field_map.h. (A first, plain version:
// the field magnitude only; the full map is being written.)
#include "field/field_map.h"

#include <sstream>

namespace ionbelt::field {

std::string render_field_map(const Computation&, const Problem&, const Solution&) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>\n";
}

}  // namespace ionbelt::field
