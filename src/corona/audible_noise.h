// Audible noise of DC lines [dB(A) above 20 uPa]: the EPRI, BPA and CRIEPI
// formulas for one pole's L50 (the level exceeded half of the time), their
// season, weather and altitude corrections, and the lateral profile of a line,
// every pole in corona combined by energy.
#pragma once

#include <cstddef>
#include <vector>

#include "corona/corona_bundle.h"
#include "corona/levels.h"

namespace ionbelt::corona {

// The single-pole formulas. g: maximum surface gradient g_max [kV/cm], the
// mean of the subconductor maxima; d: subconductor diameter [cm]; n:
// subconductors; R: direct distance from the bundle centre to the receiver
// [m]. Each gives a positive pole's L50 in fair weather at sea level, in its
// own reference season. Zero or negative arguments give -inf, NaN or a
// meaningless finite value (never a trap); NaN propagates.

// EPRI: 56.9 + 124 log(g/25) + 25 log(d/4.45) + 18 log(n/2) - 10 log R
// - 0.02 R + K_n, K_n = 7.5 (n = 1), 2.6 (n = 2), 0 (n >= 3). Summer.
double epri_noise(double g, double d, int n, double R);

// BPA: -133.4 + 86 log g + 40 log d_eq - 11.4 log R with the equivalent
// diameter d_eq [mm] = d (n <= 2), 0.66 n^0.64 d (n >= 3). Spring and fall.
double bpa_noise(double g, double d, int n, double R);

// CRIEPI: 10 g60 / (g60 - g50) (1 - g50/g) + 50 - 10 log R, with the gradients
// g50 = 1 / (log n / 91 + log d / 19 + 1 / (2 S^2) + 1/151) and
// g60 = 1 / (log n / 71 + log d / 21 + 1 / (2 S^2) + 1/1906) [kV/cm] at which
// the pole gives 50 and 60 dB(A) at 1 m; S the pole spacing [m] (infinite: no
// other pole, the term vanishes). Its source states no season: see
// NoiseOptions::criepi_reference_season.
double criepi_noise(double g, double d, int n, double S, double R);

enum class NoiseFormula { Epri, Bpa, Criepi };
enum class Season { Summer, Spring, Fall, Winter };

constexpr double kNegativePoleNoise = -8.0;  // a negative pole against the formula [dB]
constexpr double kFoulWeatherNoise = -6.0;   // foul against fair weather [dB]
constexpr double kReceiverHeight = 1.5;      // usual receiver height above ground [m]
// L5 - L50 [dB]: L5, the level exceeded 5 % of the time, is quoted 3 to 5 dB
// above L50; the middle of that range is at most 1 dB from either end.
constexpr double kL5AboveL50 = 4.0;

struct NoiseOptions {
  NoiseFormula formula = NoiseFormula::Epri;
  Season season = Season::Summer;   // the loudest season, EPRI's reference
  Weather weather = Weather::Fair;  // DC noise is highest in fair weather
  double altitude = 0.0;            // line altitude above sea level [m]
  AltitudeConvention altitude_convention = AltitudeConvention::FromSeaLevel;
  double receiver_height = kReceiverHeight;  // [m]
  double l5_above_l50 = kL5AboveL50;         // [dB]
  // CRIEPI pole spacing S [m]; zero or less: each bundle's distance to the
  // nearest bundle of the other polarity (pole_spacing below).
  double criepi_pole_spacing = 0.0;
  // The season in which CRIEPI's formula is taken to hold: spring/fall, the
  // middle of the 4 dB spread between summer and winter, so that the error of
  // not knowing it is at most 2 dB whichever season its data represent.
  Season criepi_reference_season = Season::Spring;
};

// Correction [dB] added to the chosen formula's L50 for the season, weather and
// altitude of `options`: relative to summer in fair weather, spring and fall
// -2 dB, winter -4 dB, foul weather -6 dB; the formula's own reference season
// (EPRI summer, BPA spring/fall, CRIEPI criepi_reference_season) counts 0.
double noise_correction(const NoiseOptions& options);

// Pole spacing S [m] of bundle i for the CRIEPI formula: the direct distance
// between its centre and the nearest centre of a bundle of the other polarity;
// +inf when there is none (a monopole, or an earth wire i).
double pole_spacing(const std::vector<CoronaBundle>& bundles, std::size_t i);

struct NoiseLevel {
  double l50;  // [dB(A)]
  double l5;   // l50 + l5_above_l50 [dB(A)]
};

// Noise at the ground positions x [m] (the receiver receiver_height above
// each): every bundle with non-zero polarity contributes the chosen formula at
// its direct distance R to the receiver, a negative one 8 dB less; the
// contributions add by energy, then noise_correction applies. No energised
// bundle gives -inf.
std::vector<NoiseLevel> noise_profile(const std::vector<CoronaBundle>& bundles,
                                      const std::vector<double>& x, const NoiseOptions& options);

}  // namespace ionbelt::corona
