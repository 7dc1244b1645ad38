// The exact unipolar corona between a wire of radius a and a grounded coaxial
// cylinder of radius R (SI units). Here the space charge cannot turn the
// radial field, so the flow is one-dimensional: with the wire's surface field
// held at its onset value E_on (Kaptzov), Gauss's law and current continuity
// give E(r)^2 = (a E_on / r)^2 + K (1 - a^2 / r^2), K = I / (2 pi eps0 mu),
// and K is the root for which the integral of E from a to R is the voltage.
#pragma once

namespace ionbelt::exact {

struct Coaxial {
  double wire_radius;   // a [m]
  double outer_radius;  // R [m]
  double onset_field;   // E_on [V/m]
  double mobility;      // [m2/(V s)]
  double eps0;          // [F/m]
};

struct CoaxialCorona {
  double current;    // corona current per metre [A/m]
  double far_field;  // field at the outer cylinder E(R) [V/m]
};

// volts above the onset voltage a E_on ln(R/a); relative accuracy about 1e-8.
CoaxialCorona exact_coaxial_corona(const Coaxial& c, double volts);

}  // namespace ionbelt::exact
