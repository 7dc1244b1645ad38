// Point potential and field direction; see point_field.h.
#include "electro/point_field.h"

#include <cmath>

#include "model/format.h"

namespace ionbelt {
namespace {

constexpr real kWeakField = 0.1f;         // below this the field is shown on the console [V/m]
constexpr real kVanishingField = 0.001f;  // below this it has no usable direction [V/m]

}  // namespace

void VOLTS(const AREA& area, B& b) {
  double V = 0.0;
  for (int k = 1; k <= area.NB; ++k) {
    const double dx = D(area.XB(k)) - D(b.XV);
    const double dy = D(area.YB(k)) - D(b.YV);
    const double sy = D(area.YB(k)) + D(b.YV);
    const double r2 = dy * dy + dx * dx;    // to the bundle, squared [m2]
    const double rho2 = dx * dx + sy * sy;  // to its image, squared [m2]
    V += std::log(rho2 / r2) * (D(b.CK) * D(b.Q(k))) * 0.5;
  }
  b.VP = store(V);
}

void EXYM(AREA& area, B& b, std::ostream& console) {
  real FX = 0.0f;  // horizontal field [V/m]
  real FY = 0.0f;  // vertical field [V/m]
  for (int k = 1; k <= area.NB; ++k) {
    const real c = store(D(b.CK) * D(b.Q(k)));
    const double dx = D(area.XB(k)) - D(b.XE);
    const double dy = D(area.YB(k)) - D(b.YE);
    const double sy = D(area.YB(k)) + D(b.YE);
    const double inv_r2 = 1.0 / (dy * dy + dx * dx);
    const double inv_rho2 = 1.0 / (dx * dx + sy * sy);
    FX = store(D(FX) + D(c) * (D(b.XE) - D(area.XB(k))) * (inv_r2 - inv_rho2));
    FY = store(D(FY) +
               D(c) * ((D(b.YE) - D(area.YB(k))) * inv_r2 - (D(b.YE) + D(area.YB(k))) * inv_rho2));
  }
  area.IZERO = 0;
  const real EM = store(std::sqrt(D(FX) * D(FX) + D(FY) * D(FY)));
  if (!(EM >= kWeakField)) {
    console << " EM,EX,EY= " << fmt_exp(EM, 12, 6) << ' ' << fmt_exp(FX, 12, 6) << ' '
            << fmt_exp(FY, 12, 6) << '\n';
  }
  if (EM >= kVanishingField) {
    const double inv_em = 1.0 / D(EM);
    b.EY = store(D(FY) * inv_em);
    b.EX = store(D(FX) * inv_em);
    return;
  }
  area.IZERO = 1;
  console << " IZERO =1\n";
}

}  // namespace ionbelt
