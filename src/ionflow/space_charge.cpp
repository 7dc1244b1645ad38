// Space-charge solution and point results; see space_charge.h.
#include "ionflow/space_charge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "electro/surface_gradient.h"
#include "model/format.h"

namespace ionbelt {
namespace {

constexpr real kRhoStart = 1e-8f;               // first guess of the bundle-surface density [C/m3]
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

#if defined(__SSE2__)
// Two consecutive floats widened to the two lanes of a packed double.
__m128d widen_pair(const float* p) {
  double bits;  // the 8 bytes of p[0] and p[1], loaded without an alignment claim
  std::memcpy(&bits, p, sizeof bits);
  return _mm_cvtps_pd(_mm_castpd_ps(_mm_set_sd(bits)));
}

// The two low float lanes stored to p[0] and p[1].
void store_pair(__m128 pair, float* p) {
  const double bits = _mm_cvtsd_f64(_mm_castps_pd(pair));
  std::memcpy(p, &bits, sizeof bits);
}
#endif

// One pass over the line: ESPATH(j) := ENPATH(j) x scale x sqrt(1 + a x
// TAUPATH(j) / den) for j = 1..N+1, with a = 2 RHO ESUB and den = EON EPS0;
// returns the sum of ESPATH(1..N), added in order. Where SSE2 is there, two
// segments go through each packed division and square root (rounded exactly
// as the scalar ones) while the in-order sum runs alongside.
double field_pass(const FluxLine& line, double a, double den, double scale, SpaceChargeWork& work) {
  const int N = line.NSTEP;
  const float* ENPATH = &line.ENPATH(1);
  const float* TAUPATH = &line.TAUPATH(1);
  float* ESPATH = &work.ESPATH(1);
  double sum = 0.0;
  int j = 0;  // index from 0: segment j + 1
#if defined(__SSE2__)
  const __m128d va = _mm_set1_pd(a);
  const __m128d vden = _mm_set1_pd(den);
  const __m128d vscale = _mm_set1_pd(scale);
  const __m128d one = _mm_set1_pd(1.0);
  for (; j + 2 <= N; j += 2) {
    const __m128d tau = widen_pair(TAUPATH + j);
    const __m128d en = widen_pair(ENPATH + j);
    const __m128d growth = _mm_add_pd(one, _mm_div_pd(_mm_mul_pd(va, tau), vden));
    const __m128 es = _mm_cvtpd_ps(_mm_mul_pd(_mm_mul_pd(en, vscale), _mm_sqrt_pd(growth)));
    store_pair(es, ESPATH + j);
    const __m128d wide = _mm_cvtps_pd(es);
    sum += _mm_cvtsd_f64(wide);
    sum += _mm_cvtsd_f64(_mm_unpackhi_pd(wide, wide));
  }
#endif
  for (; j <= N; ++j) {  // the rest, and the closing segment N + 1
    const double growth = 1.0 + a * D(TAUPATH[j]) / den;
    ESPATH[j] = store(D(ENPATH[j]) * scale * std::sqrt(growth));
    if (j < N) {
      sum += D(ESPATH[j]);
    }
  }
  return sum;
}

// Line integral of the space-charge field over the bundle voltage, from the
// sum of ESPATH(1..N).
real voltage_ratio(const FluxLine& line, real STEP, double sum, const SpaceChargeWork& work) {
  const int N = line.NSTEP;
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

enum class Solved {
  Converged,     // the ratio lies within the band (or as near as single precision allows)
  NotConverged,  // the passes ran out
  NoDensity,     // the ratio exceeds the band already without space charge
};

// The density found; work.ESPATH holds its field.
struct Solution {
  real RHO;
  Solved outcome;
};

// The program's iteration RHO := RHO / RATIO^2 from kRhoStart.
template <typename Pass>
Solution solve_iterated(const Pass& pass, const Numerics& numerics) {
  real RHO = kRhoStart;
  for (int ITER = 1;; ++ITER) {
    const real RATIO = pass(RHO);
    if (numerics.ratio_low <= RATIO && RATIO <= numerics.ratio_high) {
      return {RHO, Solved::Converged};
    }
    RHO = store(D(RHO) / (D(RATIO) * D(RATIO)));
    if (ITER == numerics.max_passes) {
      return {RHO, Solved::NotConverged};
    }
  }
}

// The root of F(RHO) = RATIO^2 - 1 by false position with Illinois' halving,
// between a density with F < 0 and one with F > 0. The ratio rises with the
// density from k (no space charge) without bound, and its square is nearly
// linear in it (exactly so where the nominal field is uniform), so a secant
// of F lands close to the root whether k is 0.3 or 0.999; the bracket keeps
// every step safe. The search starts from 0, whose ratio also says whether
// any density can meet the voltage, and kRhoStart; while both fall short, the
// secant is extrapolated, at least doubling the density.
template <typename Pass>
Solution solve_bracketed(const Pass& pass, const Numerics& numerics) {
  const auto within = [&](real R) { return numerics.ratio_low <= R && R <= numerics.ratio_high; };
  const auto F = [](real R) { return D(R) * D(R) - 1.0; };
  const real R0 = pass(0.0f);
  if (within(R0)) {
    return {0.0f, Solved::Converged};
  }
  if (!(R0 < numerics.ratio_low)) {
    return {0.0f, Solved::NoDensity};
  }
  // The largest density known to fall short and the smallest known to exceed
  // (once one does: bracketed), their F (halved by Illinois' rule) and their
  // distance of the ratio from 1.
  real lo = 0.0f;
  double Flo = F(R0);
  double miss_lo = 1.0 - D(R0);
  real hi = 0.0f;
  double Fhi = 0.0;
  double miss_hi = 0.0;
  bool bracketed = false;
  int side = 0;  // the end the last pass replaced: -1 lo, +1 hi
  real RHO = kRhoStart;
  real last = 0.0f;  // the density of the last pass
  for (int passes = 2;; ++passes) {
    const real R = pass(RHO);
    last = RHO;
    if (within(R)) {
      return {RHO, Solved::Converged};
    }
    const double f = F(R);
    if (f < 0.0) {
      if (side == -1 && bracketed) {
        Fhi *= 0.5;
      }
      const real before = lo;
      const double Fbefore = Flo;
      lo = RHO;
      Flo = f;
      miss_lo = 1.0 - D(R);
      side = -1;
      if (!bracketed) {
        // Extrapolate the secant through the two shortfalls; at least double.
        const double slope = (Flo - Fbefore) / (D(lo) - D(before));
        const double next = slope > 0.0 ? D(lo) - Flo / slope : 0.0;
        RHO = store(std::max(next, 2.0 * D(lo)));
        if (passes >= numerics.max_passes) {
          return {last, Solved::NotConverged};
        }
        continue;
      }
    } else {
      if (side == +1) {
        Flo *= 0.5;
      }
      hi = RHO;
      Fhi = f;
      miss_hi = D(R) - 1.0;
      bracketed = true;
      side = +1;
    }
    if (passes >= numerics.max_passes) {
      return {last, Solved::NotConverged};
    }
    RHO = store((D(lo) * Fhi - D(hi) * Flo) / (Fhi - Flo));
    if (!(lo < RHO && RHO < hi)) {
      RHO = store(0.5 * (D(lo) + D(hi)));
    }
    if (!(lo < RHO && RHO < hi)) {
      // No single-precision density lies between the two: the nearer end.
      const real best = miss_lo <= miss_hi ? lo : hi;
      if (best != last) {
        pass(best);
      }
      return {best, Solved::Converged};
    }
  }
}

}  // namespace

PointStatus space_charge(int k, const FluxLine& line, const AREA& area, const B& b,
                         SpaceChargeWork& work, OUT& out, std::ostream& report,
                         const Numerics& numerics) {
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

  const double scale = D(work.EON) / D(ESUB);  // field factor at the bundle surface
  // One pass at density RHO: the field of every segment, and the voltage ratio.
  const auto pass = [&](real RHO) {
    const double a = 2.0 * D(RHO) * D(ESUB);
    const double sum = field_pass(line, a, D(work.EON) * D(b.EPS0), scale, work);
    return voltage_ratio(line, area.STEP, sum, work);
  };
  const Solution solution = numerics.solve == SpaceChargeSolve::Bracketed
                                ? solve_bracketed(pass, numerics)
                                : solve_iterated(pass, numerics);
  const real RHO = solution.RHO;
  PointStatus status = PointStatus::Ok;
  if (solution.outcome == Solved::NotConverged) {
    report << " *** FOR X-GROUND=" << fmt_real(area.XG(k), 7, 2) << " CONVERGENCE WAS GT .05 %"
           << " AFTER " << numerics.max_passes << " INTEGRATIONS ***" << kFileEol;
    status = PointStatus::NotConverged;
  } else if (solution.outcome == Solved::NoDensity) {
    report << " *** FOR X-GROUND=" << fmt_real(area.XG(k), 7, 2)
           << " NO CHARGE DENSITY MEETS THE VOLTAGE ***" << kFileEol;
    status = PointStatus::NotConverged;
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
