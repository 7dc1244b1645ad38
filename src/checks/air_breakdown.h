// The voltage [kV] that a gap of air of a given length [m] can hold at most,
// whatever the shape of the conductors on either side: that of a uniform
// field, the strongest gap of a given length (a non-uniform field, as between
// a conductor and the ground or between two conductors, breaks down sooner).
// Air at 20 C and 1013 hPa, Schumann's empirical form of Paschen's law:
//   U = 24.36 d + 6.72 sqrt(d)  [kV, d in cm]
// (31.1 kV across 1 cm, a mean field falling to about 24.4 kV/cm for long
// gaps), and never below Paschen's minimum of 0.327 kV, which no gap of any
// length goes below. A case with more than this across a clear gap between
// two conductors, or a conductor and the ground, cannot exist in air: the
// companions refuse it as implausible. Real lines stay far below: the compact
// +-500 kV and the +-800 and +-1100 kV lines of the tests have mean fields of
// at most 1.6 kV/cm across their clear gaps (the breakdown of long rod-plane
// gaps, the weakest of shapes, is about 5 kV/cm), some 15 times below it.
#pragma once

namespace ionbelt {

constexpr double kPaschenMinimumKv = 0.327;  // lowest breakdown voltage of air [kV]

// The largest voltage [kV] across a clear gap of `gap_m` metres of air (> 0).
double air_breakdown_kv(double gap_m);

}  // namespace ionbelt
