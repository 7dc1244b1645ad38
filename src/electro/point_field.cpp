// Point potential and field direction; see point_field.h.
#include "electro/point_field.h"

#include <cmath>

#include "model/format.h"

namespace ionbelt {
namespace {

constexpr real kWeakField = 0.1f;         // below this the field is shown on the console [V/m]
constexpr real kVanishingField = 0.001f;  // below this it has no usable direction [V/m]

}  // namespace

// The result is a copy: after a change to CK, Q, XB or YB it has to be formed again, or VOLTS and
// EXYM go on using the old charges and positions.
LineCharges line_charges(const AREA& area, const B& b) {
  LineCharges lines;
  lines.NB = area.NB;
  for (int k = 1; k <= area.NB; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    lines.XB[i] = D(area.XB(k));
    lines.YB[i] = D(area.YB(k));
    lines.CKQ[i] = D(b.CK) * D(b.Q(k));
    // VOLTS sums with the double product, EXYM with this rounded one; using one for both would
    // shift last digits.
    lines.C[i] = store(lines.CKQ[i]);
  }
  return lines;
}

void VOLTS(const LineCharges& lines, B& b) {
  const double XV = D(b.XV);
  const double YV = D(b.YV);
  double V = 0.0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(lines.NB); ++k) {
    const double dx = lines.XB[k] - XV;
    const double dy = lines.YB[k] - YV;
    const double sy = lines.YB[k] + YV;
    const double r2 = dy * dy + dx * dx;    // to the bundle, squared [m2]
    const double rho2 = dx * dx + sy * sy;  // to its image, squared [m2]
    // Half the logarithm of the squared ratio saves the square roots: rho2 = 100 and r2 = 4 give
    // 0.5 ln 25 = ln 5. At YV = 0 both distances are equal and the term is zero.
    V += std::log(rho2 / r2) * lines.CKQ[k] * 0.5;
  }
  b.VP = store(V);
}

void EXYM(const LineCharges& lines, std::int32_t& IZERO, B& b, std::ostream& console) {
  const double XE = D(b.XE);
  const double YE = D(b.YE);
  real FX = 0.0f;  // horizontal field [V/m]
  real FY = 0.0f;  // vertical field [V/m]
  for (std::size_t k = 0; k < static_cast<std::size_t>(lines.NB); ++k) {
    const double dx = lines.XB[k] - XE;
    const double dy = lines.YB[k] - YE;
    const double sy = lines.YB[k] + YE;
    const double inv_r2 = 1.0 / (dy * dy + dx * dx);
    const double inv_rho2 = 1.0 / (dx * dx + sy * sy);
    const double c = D(lines.C[k]);
    // FX and FY are rounded to single after each bundle, so their last digits depend on the bundle
    // order. At YE = 0 the two inverses are equal, which leaves FX zero and the field vertical.
    FX = store(D(FX) + c * (XE - lines.XB[k]) * (inv_r2 - inv_rho2));
    FY = store(D(FY) + c * ((YE - lines.YB[k]) * inv_r2 - (YE + lines.YB[k]) * inv_rho2));
  }
  IZERO = 0;
  const real EM = store(std::sqrt(D(FX) * D(FX) + D(FY) * D(FY)));
  // The negated comparison also lets a NaN magnitude in; the next test is false for NaN too, so it
  // ends at IZERO = 1.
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
  IZERO = 1;
  console << " IZERO =1\n";
}

void VOLTS(const AREA& area, B& b) { VOLTS(line_charges(area, b), b); }

void EXYM(AREA& area, B& b, std::ostream& console) {
  EXYM(line_charges(area, b), area.IZERO, b, console);
}

}  // namespace ionbelt
