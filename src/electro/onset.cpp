// Corona onset voltages; see onset.h.
#include "electro/onset.h"

#include <cmath>

#include "electro/surface_gradient.h"

namespace ionbelt {

void onset_voltages(const AREA& area, const B& b, OnsetVoltages& VON) {
  const double pi_eps0 = D(b.PI) * D(b.EPS0);  // formed once for all bundles
  for (int i = 1; i <= area.NB; ++i) {
    const double E = D(area.KV(i) < 0.0f ? area.EONN : area.EONP);
    const double G = mean_surface_gradient(b.Q(i), pi_eps0, area.DIAM(i), area.NCOND(i));
    VON(i) = store(std::fabs(E / G) * D(area.KV(i)));
  }
}

}  // namespace ionbelt
