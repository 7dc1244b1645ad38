// Space-charge solution and point results; see space_charge.h.
#include "ionflow/space_charge.h"

#include <cmath>

#include "electro/surface_gradient.h"
#include "model/format.h"

namespace ionbelt {
namespace {

constexpr real kRhoStart = 1e-8f;  // first guess of the bundle-surface density [C/m3]
constexpr int kMaxPasses = 100;
constexpr real kRatioLow = 0.9995f;  // convergence band of the voltage ratio (0.05 %)
constexpr real kRatioHigh = 1.0005f;
constexpr real kKilo = 0.001f;                  // V/m -> kV/m
constexpr real kNano = 1e9f;                    // A/m2 -> nA/m2
constexpr real kIonsPerCoulombCm3 = 6.242e12f;  // elementary charges per C, per 1e6 cm3/m3

// Results of a point whose bundle is not in corona: the nominal field only.
void no_corona(int k, const FluxLine& line, OUT& out) {
  out.ENOM(k) = store(D(kKilo) * D(line.ENPATH(1)));
  out.EENH(k) = out.ENOM(k);
  out.CURG(k) = 0.0f;
  out.CURB(k) = 0.0f;
  out.RHOB(k) = 0.0f;
  out.IONG(k) = 0;
  out.IBND(k) = line.INEAR;
}

// Line integral of the space-charge field over the bundle voltage.
real voltage_ratio(const FluxLine& line, real STEP, const SpaceChargeWork& work) {
  const int N = line.NSTEP;
  double sum = 0.0;
  for (int j = 1; j <= N; ++j) {
    sum += D(work.ESPATH(j));
  }
  double integral = D(STEP) * sum;
  if (line.GAP != 0.0f) {
    integral += D(line.GAP) * D(work.ESPATH(N + 1));
  }
  return store(integral / D(line.VBND));
}

// Transit time from the bundle to the ground [s].
real transit_time(const FluxLine& line, real STEP, const SpaceChargeWork& work) {
  const int N = line.NSTEP;
  double sum = 0.0;
  for (int j = 1; j <= N; ++j) {
    sum += D(STEP) / D(work.ESPATH(j));
  }
  if (line.GAP != 0.0f) {
    // A closing field weaker than the last step's stands for the last step's.
    const int closing = line.WEAKCLOSE ? N : N + 1;
    sum += D(line.GAP) / D(work.ESPATH(closing));
  }
  return store(std::fabs(sum / D(work.AMOB)));
}

}  // namespace

PointStatus space_charge(int k, const FluxLine& line, const AREA& area, const B& b,
                         SpaceChargeWork& work, OUT& out, std::ostream& report) {
  const int i = line.INEAR;
  if (line.VBND == 0.0f) {
    no_corona(k, line, out);  // a grounded conductor: no polarity applies
    return PointStatus::NoCorona;
  }
  if (line.VBND > 0.0f) {
    work.EON = area.EONP;
    work.AMOB = area.AMOBP;
  } else {
    work.EON = store(-D(area.EONN));
    work.AMOB = area.AMOBN;
  }
  const real Q = b.Q(i);
  if (Q == 0.0f || (Q > 0.0f) != (line.VBND > 0.0f)) {
    no_corona(k, line, out);  // charge opposite to the voltage: outside the model
    return PointStatus::NoCorona;
  }
  const double pi_eps0 = D(b.PI) * D(b.EPS0);
  const real ESUB =
      store(mean_surface_gradient(Q, pi_eps0, area.DIAM(i), area.NCOND(i)));  // [V/cm]
  const real EEQ = store(D(Q) / (pi_eps0 * D(area.DEQ(i))));                  // [V/m]
  if (!(std::fabs(ESUB) > std::fabs(work.EON))) {
    no_corona(k, line, out);
    return PointStatus::NoCorona;
  }

  const int N = line.NSTEP;
  const double scale = D(work.EON) / D(ESUB);  // field factor at the bundle surface
  real RHO = kRhoStart;
  PointStatus status = PointStatus::Ok;
  for (int ITER = 1;; ++ITER) {
    for (int j = 1; j <= N + 1; ++j) {
      const double growth =
          1.0 + 2.0 * D(RHO) * D(ESUB) * D(line.TAUPATH(j)) / (D(work.EON) * D(b.EPS0));
      work.ESPATH(j) = store(D(line.ENPATH(j)) * scale * std::sqrt(growth));
    }
    const real RATIO = voltage_ratio(line, area.STEP, work);
    if (kRatioLow <= RATIO && RATIO <= kRatioHigh) {
      break;
    }
    RHO = store(D(RHO) / (D(RATIO) * D(RATIO)));
    if (ITER == kMaxPasses) {
      report << " *** FOR X-GROUND=" << fmt_real(area.XG(k), 7, 2) << " CONVERGENCE WAS GT .05 %"
             << " AFTER 100 INTEGRATIONS ***" << kFileEol;
      status = PointStatus::NotConverged;
      break;
    }
  }

  out.TTR(k) = transit_time(line, area.STEP, work);
  out.EENH(k) = store(D(kKilo) * D(work.ESPATH(1)));
  const double G =
      D(work.EON) * D(RHO) / D(ESUB);  // scale factor x density, constant along the line
  out.CURB(k) = store(D(EEQ) * G * D(work.AMOB));
  out.RHOB(k) = RHO;
  const double rhog = D(line.ENPATH(1)) * G / D(work.ESPATH(1));  // ground density [C/m3]
  const real RHOG = store(rhog);
  out.CURG(k) = store(D(kNano) * D(work.AMOB) * D(RHOG) * D(work.ESPATH(1)));
  out.IONG(k) = to_int32(D(kIonsPerCoulombCm3) * rhog);
  out.IBND(k) = i;
  out.ENOM(k) = store(D(kKilo) * D(line.ENPATH(1)));
  return status;
}

}  // namespace ionbelt
