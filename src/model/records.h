// The three records through which every routine exchanges its data: the line
// and case (AREA), the electrostatic working data (B) and the results per
// ground point (OUT). One instance of each exists per run, zero-filled at start
// (value-initialise: AREA area{};), and is handed to the routines by reference.
#pragma once

#include <cstdint>

#include "model/array1.h"
#include "model/real.h"

namespace ionbelt {

constexpr int kMaxBundles = 24;  // capacity of the bundle arrays
constexpr int kMaxPoints = 100;  // capacity of the ground-point arrays

// Line and case. Lengths are in the case's units as read (feet or metres,
// inches or millimetres, inches or centimetres) except while the driver holds
// them converted to metric for the computation.
struct AREA {
  std::int32_t NB;                     // number of bundles, 1..24
  Array1<real, kMaxBundles> XB;        // horizontal position of each bundle centre [ft | m]
  Array1<real, kMaxBundles> YB;        // height of each bundle centre above ground [ft | m]
  Array1<real, kMaxBundles> KV;        // line-to-ground voltage, signed [kV]
  Array1<real, kMaxBundles> DIAM;      // subconductor diameter [in | mm]
  Array1<real, kMaxBundles> NCOND;     // number of subconductors, held as a real (>= 1)
  Array1<real, kMaxBundles> SPAC;      // spacing of adjacent subconductors [in | cm]
  std::int32_t NX;                     // number of ground calculation points, 1..100
  Array1<Text<68>, 2> TITLE;           // the two title lines of the case
  Array1<real, kMaxPoints> XG;         // horizontal position of each ground point [ft | m]
  std::int32_t IUNIT;                  // unit system: 1 = English, 2 = metric
  Array1<Text<4>, kMaxBundles> BNAME;  // bundle names
  Array1<real, kMaxBundles> DEQ;       // equivalent bundle diameter [m]
  real STEP;                           // integration increment along a flux line [ft | m]
  real EONP;                           // positive corona onset gradient [V/cm]
  real EONN;                           // negative corona onset gradient [V/cm]
  real AMOBP;                          // positive ion mobility [m2/(V s)]
  real AMOBN;                          // negative ion mobility [m2/(V s)]
  Text<4> UNITL;                       // length label of the report: " FT." or " MTR"
  std::int32_t IZERO;                  // 1 when the last field evaluation found |E| < 0.001 V/m
};

// Electrostatic working data and the physical constants.
struct B {
  Matrix1<real, kMaxBundles, kMaxBundles>
      P;                        // potential coefficients [m/F], then their inverse [F/m]
  Array1<real, kMaxBundles> Q;  // bundle line charges [C/m]
  real XV;                      // x of the point whose potential is wanted [m]
  real YV;                      // height of that point [m]
  real VP;                      // potential at (XV, YV) [V]
  real PI;                      // the constant pi
  real EPS0;                    // permittivity of free space [F/m]
  real CK;                      // 1/(2 pi eps0) as the literal 1.8e10 [m/F]
  real XE;                      // x of the point whose field direction is wanted [m]
  real YE;                      // height of that point [m]
  real EY;                      // vertical component of the unit vector along the field
  real EX;                      // horizontal component of that unit vector
};

// Results per ground point, always in metric units.
struct OUT {
  Array1<real, kMaxPoints> ENOM;          // nominal ground field [kV/m]
  Array1<real, kMaxPoints> EENH;          // ground field enhanced by space charge [kV/m]
  Array1<real, kMaxPoints> CURG;          // ion current density at the ground [nA/m2]
  Array1<std::int32_t, kMaxPoints> IONG;  // ion density at the ground [ions/cm3]
  Array1<std::int32_t, kMaxPoints> IBND;  // bundle reached by the flux line; 0 = none
  Array1<real, kMaxPoints> CURB;          // current density on the equivalent bundle surface [A/m2]
  Array1<real, kMaxPoints> RHOB;          // charge density on the equivalent bundle surface [C/m3]
  Array1<real, kMaxPoints> TTR;           // ion transit time from bundle to ground [s]
};

}  // namespace ionbelt
