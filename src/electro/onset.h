// Corona onset voltage of each bundle: the voltage at which the mean surface
// gradient of one subconductor would reach the onset gradient of the bundle's
// polarity, scaled linearly from the operating voltage.
#pragma once

#include "model/records.h"

namespace ionbelt {

using OnsetVoltages = Array1<real, kMaxBundles>;  // VON(i) [kV], with the sign of KV(i)

// VON(i) = |E / G| x KV(i), E the onset gradient [V/cm] (EONN for KV < 0, else
// EONP) and G = 10 Q / (pi eps0 DIAM NCOND) the mean subconductor surface
// gradient [V/cm] (DIAM in mm). A zero charge gives an infinite or NaN VON.
void onset_voltages(const AREA& area, const B& b, OnsetVoltages& VON);

}  // namespace ionbelt
