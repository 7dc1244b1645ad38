// Onset gradients for the weather and the altitude of a study: given outright,
// or from Peek's formula for a cylindrical conductor,
//   E = 30 m d (1 + 0.301 / sqrt(d r))  [kV/cm],
// r the subconductor radius [cm], m the surface factor (1 smooth and clean,
// about 0.5 to 0.6 in rain or with dirt) and d the relative air density (1 at
// sea level and 20 C), per polarity from the radius of its energised bundles;
// or taken small for the prospective maximum, where the whole flux tube is in
// saturated corona.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "studies/case_edit.h"

namespace ionbelt {

struct Weather {
  std::optional<double> onset_pos;  // --onset POS[,NEG] [kV/cm]
  std::optional<double> onset_neg;
  std::optional<double> peek_pos;  // --peek M[,M_NEG]: surface factors
  std::optional<double> peek_neg;
  std::optional<double> air_density;  // --air-density D
  std::optional<double> altitude;     // --altitude H [m]: without --air-density, the density of
                                      // the standard atmosphere there
  bool saturated = false;             // --saturated
};

// The onset gradient [kV/cm] of the saturated (prospective-maximum) profile:
// far below any conductor's surface gradient, yet large enough that the
// space-charge iteration still converges.
constexpr double kSaturatedOnset = 0.1;

// Relative air density at `altitude` metres in the standard atmosphere, the
// temperature held at 20 C: the pressure ratio (1 - 2.25577e-5 H)^5.25588.
double air_density_at(double altitude);

// Peek's onset gradient [kV/cm] for surface factor m, air density d and
// subconductor radius r [cm].
double peek_onset(double m, double d, double r_cm);

struct Onsets {
  std::optional<double> pos;  // [kV/cm]; empty: the case's own
  std::optional<double> neg;
  std::vector<std::string> notes;  // e.g. the subconductor sizes of a polarity differ
};

// The onset gradients that `weather` sets for the case `read` (case units).
// Without --peek, an air density scales the case's (or --onset's) gradients by
// Peek's density factor d (1 + 0.301 / sqrt(d r)) / (1 + 0.301 / sqrt(r)).
Onsets resolve_onsets(const AREA& read, const Weather& weather);

// The relative air density of the weather: given, or at its altitude, or 1.
std::optional<double> air_density(const Weather& weather);

}  // namespace ionbelt
