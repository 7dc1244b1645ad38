// One traced nominal flux line, from a ground point up to the equivalent
// surface of the bundle it ends on: the working storage that the tracing
// fills and the space-charge solution reads.
#pragma once

#include <cstdint>

#include "model/array1.h"
#include "model/real.h"

namespace ionbelt {

constexpr int kMaxSteps = 5000;  // the program's step limit of one trace

// How the surface charge density of a flux line is found.
enum class SpaceChargeSolve {
  // The program's: RHO := RHO / RATIO^2 from 1e-8 C/m3. Each pass shrinks the
  // ratio's distance from 1 by about 1 - 2 (1 - k), k the onset over the
  // surface gradient: a few passes in heavy corona, hundreds near onset.
  Iteration,
  // A root of RATIO^2 - 1 kept between a density that falls short of the
  // voltage and one that exceeds it (Illinois' false position): converges in
  // a few passes at any k below 1.
  Bracketed,
};

// The limits of the numerics: the program's values, which the companion tool
// may change for its own runs (longer flux lines, a tighter iteration).
struct Numerics {
  int max_steps = kMaxSteps;  // steps a flux line may take
  real ratio_low = 0.9995f;   // the space-charge iteration has converged when the
  real ratio_high = 1.0005f;  // voltage ratio lies in [ratio_low, ratio_high]
  int max_passes = 100;       // passes of the iteration at most
  SpaceChargeSolve solve = SpaceChargeSolve::Iteration;
};

struct FluxLine {
  // Room for max_steps steps and the closing segment.
  explicit FluxLine(int max_steps = kMaxSteps) : ENPATH(max_steps + 1), TAUPATH(max_steps + 1) {}

  // Nominal field of each segment [V/m]: entry j (1..NSTEP) is the potential
  // rise over step j divided by STEP; entry NSTEP+1 is the closing segment.
  Vector1<real> ENPATH;
  // Sum of segment length over |nominal field| from each segment up to the
  // equivalent bundle surface [m2/V] (nominal transit integral).
  Vector1<real> TAUPATH;
  std::int32_t NSTEP = 0;  // steps taken, 1..max_steps
  std::int32_t INEAR = 0;  // bundle reached
  real GAP = 0.0f;         // length of the closing segment, DNEAR - RNEAR [m]
  real VBND = 0.0f;        // voltage of the bundle reached [V]
  // The closing field |ENPATH(NSTEP+1)| is below the last step's |ENPATH(NSTEP)|:
  // the closing segment's transit then uses the last step's field (below).
  bool WEAKCLOSE = false;
};

}  // namespace ionbelt
