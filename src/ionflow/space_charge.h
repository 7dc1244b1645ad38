// Unipolar ion flow along one traced flux line, under the assumptions that
// space charge scales the nominal field along the line without turning it and
// that the subconductor surface gradient of a bundle in corona stays at the
// onset gradient. Finds the charge density at the equivalent bundle surface
// for which the line integral of the field equals the bundle voltage, and
// stores the results of the ground point.
#pragma once

#include <ostream>

#include "ionflow/flux_line.h"
#include "ionflow/point_status.h"
#include "model/records.h"

namespace ionbelt {

// Working storage of the solution, kept from point to point.
struct SpaceChargeWork {
  explicit SpaceChargeWork(int max_steps = kMaxSteps) : ESPATH(max_steps + 1) {}
  Vector1<real> ESPATH;  // field with space charge of each segment [V/m]
  real EON = 0.0f;       // onset gradient of the polarity, signed [V/cm]
  real AMOB = 0.0f;      // ion mobility of the polarity [m2/(V s)]
};

// Stores ENOM, EENH, CURG, IONG, IBND, CURB, RHOB and (with ion flow) TTR of
// ground point k, the density found by numerics.solve. A warning line goes to
// `report` when the passes run out, or (bracketed) when the ratio exceeds the
// band already without space charge, so that no density meets the voltage.
// Returns Ok, NoCorona or NotConverged.
PointStatus space_charge(int k, const FluxLine& line, const AREA& area, const B& b,
                         SpaceChargeWork& work, OUT& out, std::ostream& report,
                         const Numerics& numerics = {});

}  // namespace ionbelt
