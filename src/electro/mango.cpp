// Equivalent bundles and line charges; see mango.h.
#include "electro/mango.h"

#include <cmath>

#include "electro/invr.h"

namespace ionbelt {
namespace {

// Equivalent diameter [m] of n subconductors of diameter DIAM [mm] at the
// corners of a regular polygon with side SPAC [cm].
real equivalent_diameter(real n, real DIAM, real SPAC, real PI) {
  // Diameter of the circle through the subconductor centres [cm]; for a
  // single conductor, its own diameter.
  const real Dcm = (n == 1.0f) ? store(D(0.1f) * D(DIAM)) : store(D(SPAC) / std::sin(D(PI) / D(n)));
  return store(D(0.01f) * D(Dcm) * std::pow(D(n) * D(DIAM) / (10.0 * D(Dcm)), 1.0 / D(n)));
}

// Potential coefficient [m/F] between bundles i and j, with ground images.
real potential_coefficient(const AREA& area, const B& b, int i, int j) {
  if (i == j) {
    return store(D(b.CK) * std::log(4.0 * D(area.YB(i)) / D(area.DEQ(i))));
  }
  const double dx = D(area.XB(i)) - D(area.XB(j));
  const double sum_y = D(area.YB(i)) + D(area.YB(j));   // bundle i to the image of j
  const double diff_y = D(area.YB(i)) - D(area.YB(j));  // bundle i to bundle j
  const double to_image = std::sqrt(dx * dx + sum_y * sum_y);
  const double between = std::sqrt(dx * dx + diff_y * diff_y);
  return store(D(b.CK) * std::log(to_image / between));
}

}  // namespace

void MANGO(AREA& area, B& b) {
  const int NB = area.NB;
  for (int k = 1; k <= NB; ++k) {
    area.DEQ(k) = equivalent_diameter(area.NCOND(k), area.DIAM(k), area.SPAC(k), b.PI);
  }
  for (int i = 1; i <= NB; ++i) {
    for (int j = 1; j <= NB; ++j) {
      b.P(i, j) = potential_coefficient(area, b, i, j);
    }
  }
  INVR(area.NB, b);
  for (int i = 1; i <= NB; ++i) {
    double sum = 0.0;  // [C/m], from the kV taken in volts
    for (int j = 1; j <= NB; ++j) {
      sum += D(b.P(i, j)) * D(area.KV(j)) * 1000.0;
    }
    b.Q(i) = store(sum);
  }
}

}  // namespace ionbelt
