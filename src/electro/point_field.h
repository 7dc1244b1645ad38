// Potential and field direction at one point of the cross-section, from the
// bundle line charges Q and their ground images (-Q at the mirrored height).
#pragma once

#include <array>
#include <ostream>

#include "model/records.h"

namespace ionbelt {

// The line charges as the point evaluations use them, widened or multiplied
// out once per case: the same values the formulas would form at every call.
struct LineCharges {
  int NB = 0;
  std::array<double, kMaxBundles> XB{};   // bundle centres [m]
  std::array<double, kMaxBundles> YB{};   // [m]
  std::array<double, kMaxBundles> CKQ{};  // CK x Q(k) in double [V]
  std::array<real, kMaxBundles> C{};      // CK x Q(k) rounded to single precision [V]
};

LineCharges line_charges(const AREA& area, const B& b);

// VP [V] := potential at (XV, YV) [m]: sum of CK Q(k) ln(rho/r), with r and
// rho the distances to bundle k and to its image. The sum is held in double.
void VOLTS(const LineCharges& lines, B& b);

// EY, EX := unit vector along the field at (XE, YE) [m]. Sets IZERO to 0, or
// to 1 when the field magnitude EM is below 0.001 V/m (NaN counts as weak),
// in which case EX and EY keep their values. Below 0.1 V/m it writes the
// field to `console`; below 0.001 V/m also the line " IZERO =1".
void EXYM(const LineCharges& lines, std::int32_t& IZERO, B& b, std::ostream& console);

// The same on the records themselves (IZERO in AREA).
void VOLTS(const AREA& area, B& b);
void EXYM(AREA& area, B& b, std::ostream& console);

}  // namespace ionbelt
