// One traced nominal flux line, from a ground point up to the equivalent
// surface of the bundle it ends on: the working storage that the tracing
// fills and the space-charge solution reads.
#pragma once

#include <cstdint>

#include "model/array1.h"
#include "model/real.h"

namespace ionbelt {

constexpr int kMaxSteps = 5000;  // steps of one trace; one more entry closes the line

struct FluxLine {
  // Nominal field of each segment [V/m]: entry j (1..NSTEP) is the potential
  // rise over step j divided by STEP; entry NSTEP+1 is the closing segment.
  Array1<real, kMaxSteps + 1> ENPATH;
  // Sum of segment length over |nominal field| from each segment up to the
  // equivalent bundle surface [m2/V] (nominal transit integral).
  Array1<real, kMaxSteps + 1> TAUPATH;
  std::int32_t NSTEP;  // steps taken, 1..5000
  std::int32_t INEAR;  // bundle reached
  real GAP;            // length of the closing segment, DNEAR - RNEAR [m]
  real VBND;           // voltage of the bundle reached [V]
  // The closing field |ENPATH(NSTEP+1)| is below the last step's |ENPATH(NSTEP)|:
  // the closing segment's transit then uses the last step's field (below).
  bool WEAKCLOSE;
};

}  // namespace ionbelt
