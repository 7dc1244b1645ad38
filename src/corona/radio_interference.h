// Radio interference of DC lines [dB above 1 uV/m]: the CIGRE and BPA formulas
// for the positive pole's fair-weather L50, their weather and altitude
// corrections, the lateral profile of a line and the value at the usual
// reporting point, 20 m laterally outside the positive pole.
#pragma once

#include <vector>

#include "corona/corona_bundle.h"
#include "corona/levels.h"

namespace ionbelt::corona {

// The positive-pole formulas, fair weather at sea level. g: maximum surface
// gradient g_max [kV/cm], the mean of the subconductor maxima; n: subconductors;
// f: frequency [MHz]; D: direct distance from the bundle centre to the antenna
// [m] (valid to about 100 m). Zero or negative arguments give -inf, NaN or a
// meaningless finite value (never a trap); NaN propagates.

// CIGRE: 38 + 1.6 (g - 24) + 46 log r + 5 log n + dE_f + 33 log(20/D), r the
// subconductor radius [cm], dE_f = 5 (1 - 2 (log 10f)^2) (zero near 0.5 MHz).
double cigre_interference(double g, double r, int n, double f, double D);

// BPA: 51.7 + 86 log(g/25.6) + 40 log(d/4.62) + 10 (1 - (log 10f)^2)
// + 40 log(19.9/D), d the subconductor diameter [cm] (frequency term zero at 1 MHz).
double bpa_interference(double g, double d, double f, double D);

enum class InterferenceFormula { Cigre, Bpa };

// How several positive bundles make one level: the formulas describe one
// positive pole, so the default takes the loudest bundle at each position; the
// energy sum is the upper bound (up to 10 log N dB more for N equal bundles,
// +3.01 dB for two). One positive bundle gives the same either way.
enum class PositiveBundles { Loudest, EnergySum };

constexpr double kFoulWeatherInterference = -3.0;  // foul against fair weather [dB]
constexpr double kAntennaHeight = 2.0;             // usual antenna height [m]
constexpr double kFrequency = 0.5;                 // usual measuring frequency [MHz]
constexpr double kReportingDistance = 20.0;        // lateral, from the positive pole [m]

struct InterferenceOptions {
  InterferenceFormula formula = InterferenceFormula::Cigre;
  double frequency = kFrequency;    // [MHz]
  Weather weather = Weather::Fair;  // DC interference is highest in fair weather
  double altitude = 0.0;            // line altitude above sea level [m]
  AltitudeConvention altitude_convention = AltitudeConvention::FromSeaLevel;
  double antenna_height = kAntennaHeight;  // [m]
  PositiveBundles positive_bundles = PositiveBundles::Loudest;
  double reporting_distance = kReportingDistance;  // [m]
};

// Correction [dB] for the weather (foul -3 dB) and altitude of `options`.
double interference_correction(const InterferenceOptions& options);

// Interference at the ground positions x [m] (the antenna antenna_height above
// each), from the bundles of positive polarity only, at their direct distance
// D to the antenna, combined as options.positive_bundles says, then corrected.
// No positive bundle gives -inf.
std::vector<double> interference_profile(const std::vector<CoronaBundle>& bundles,
                                         const std::vector<double>& x,
                                         const InterferenceOptions& options);

struct ReportingPoint {
  double x;      // ground position [m]; NaN when no bundle is positive
  double level;  // interference there [dB above 1 uV/m]; -inf when no bundle is positive
};

// The profile's value reporting_distance laterally from a positive bundle, on
// its outer side: away from the nearest negative bundle; with none, or one
// straight above or below, away from the line centre, the mean position of all
// bundles (a metallic return and the earth wires count); a bundle at the
// centre (a lone monopole) takes the +x side. With several positive bundles,
// the loudest of their reporting points (the first of equal ones).
ReportingPoint interference_at_reporting_point(const std::vector<CoronaBundle>& bundles,
                                               const InterferenceOptions& options);

}  // namespace ionbelt::corona
