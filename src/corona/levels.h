// Levels in decibels shared by the audible-noise and radio-interference
// formulas: the energy sum of contributions, the weather, and the altitude
// correction [dB] with its two published conventions.
#pragma once

#include <vector>

namespace ionbelt::corona {

enum class Weather { Fair, Foul };

// Both noise and interference rise by about 1 dB per 300 m of altitude.
// Published codes count the altitude from sea level or from 300 m, so the two
// conventions are 1 dB apart at every altitude.
enum class AltitudeConvention {
  FromSeaLevel,  // +Alt/300 dB: sea level leaves the formulas as published (default)
  From300m,      // +(Alt - 300)/300 dB: 1 dB lower; negative below 300 m
};

constexpr double kMetresPerDecibel = 300.0;  // altitude that adds 1 dB [m]

// Altitude correction [dB] for an altitude [m] above sea level.
double altitude_correction(double altitude, AltitudeConvention convention);

// Energy sum 10 log10(sum 10^(L/10)) of levels [dB]. No levels, or only -inf
// (a silent source), give -inf; any NaN gives NaN; +inf gives +inf. Formed
// about the largest level, so that no term overflows.
double energy_sum(const std::vector<double>& levels);

}  // namespace ionbelt::corona
