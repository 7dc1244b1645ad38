// Audible noise of DC lines; see audible_noise.h.
#include "corona/audible_noise.h"

#include <cmath>
#include <limits>

namespace ionbelt::corona {

// Works out the audible noise of a DC line at the points of a ground row. For each point,
// noise_profile applies the chosen formula to each bundle that has a polarity, then combines the
// levels with energy_sum. The formulas know nothing of season, weather or altitude;
// noise_correction adds these once for the whole row. pole_spacing supplies the distance that only
// criepi_noise uses.
double epri_noise(double g, double d, int n, double R) {
  const double K = n == 1 ? 7.5 : (n == 2 ? 2.6 : 0.0);
  // At g = 25, d = 4.45 and n = 2 the first three logarithms vanish; with R = 10 the level is 56.9
  // - 10 - 0.2 + 2.6 = 49.3.
  return 56.9 + 124.0 * std::log10(g / 25.0) + 25.0 * std::log10(d / 4.45) +
         18.0 * std::log10(n / 2.0) - 10.0 * std::log10(R) - 0.02 * R + K;
}

double bpa_noise(double g, double d, int n, double R) {
  const double d_mm = 10.0 * d;
  // Only bundles of three or more are scaled: four conductors of 3 cm give 0.66 * 4^0.64 * 30,
  // about 48.1 mm.
  const double d_eq = n <= 2 ? d_mm : 0.66 * std::pow(n, 0.64) * d_mm;
  return -133.4 + 86.0 * std::log10(g) + 40.0 * std::log10(d_eq) - 11.4 * std::log10(R);
}

double criepi_noise(double g, double d, int n, double S, double R) {
  // An infinite S, as pole_spacing returns without an opposite pole, makes this term 0.
  const double spacing = 1.0 / (2.0 * S * S);
  const double g50 = 1.0 / (std::log10(n) / 91.0 + std::log10(d) / 19.0 + spacing + 1.0 / 151.0);
  const double g60 = 1.0 / (std::log10(n) / 71.0 + std::log10(d) / 21.0 + spacing + 1.0 / 1906.0);
  // Before the distance term, the level is 50 at g = g50 and 60 at g = g60, where the factor and
  // the bracket multiply to 1.
  return 10.0 * g60 / (g60 - g50) * (1.0 - g50 / g) + 50.0 - 10.0 * std::log10(R);
}

namespace {

// Season offset against summer [dB].
double season_offset(Season season) {
  switch (season) {
    case Season::Summer:
      return 0.0;
    case Season::Spring:
    case Season::Fall:
      return -2.0;
    case Season::Winter:
      return -4.0;
  }
  return 0.0;
}

Season reference_season(const NoiseOptions& options) {
  switch (options.formula) {
    case NoiseFormula::Epri:
      return Season::Summer;
    case NoiseFormula::Bpa:
      return Season::Spring;
    case NoiseFormula::Criepi:
      return options.criepi_reference_season;
  }
  return Season::Summer;
}

}  // namespace

double noise_correction(const NoiseOptions& options) {
  // Only the difference from the formula's reference season counts: BPA refers to spring, so
  // winter gives -4 - (-2) = -2 dB and summer +2 dB.
  const double season = season_offset(options.season) - season_offset(reference_season(options));
  const double weather = options.weather == Weather::Foul ? kFoulWeatherNoise : 0.0;
  return season + weather + altitude_correction(options.altitude, options.altitude_convention);
}

double pole_spacing(const std::vector<CoronaBundle>& bundles, std::size_t i) {
  double S = std::numeric_limits<double>::infinity();
  const CoronaBundle& b = bundles[i];
  for (const CoronaBundle& other : bundles) {
    const bool opposite =
        (b.polarity > 0 && other.polarity < 0) || (b.polarity < 0 && other.polarity > 0);
    // A bundle of polarity 0 is opposite to none, and a bundle is never opposite to itself.
    if (opposite) {
      S = std::fmin(S, std::hypot(other.x - b.x, other.height - b.height));
    }
  }
  return S;
}

std::vector<NoiseLevel> noise_profile(const std::vector<CoronaBundle>& bundles,
                                      const std::vector<double>& x, const NoiseOptions& options) {
  const double correction = noise_correction(options);
  std::vector<double> spacing(bundles.size());
  for (std::size_t i = 0; i < bundles.size(); ++i) {
    spacing[i] =
        options.criepi_pole_spacing > 0.0 ? options.criepi_pole_spacing : pole_spacing(bundles, i);
  }
  std::vector<NoiseLevel> profile;
  profile.reserve(x.size());
  std::vector<double> levels;
  for (double xg : x) {
    levels.clear();
    for (std::size_t i = 0; i < bundles.size(); ++i) {
      const CoronaBundle& b = bundles[i];
      // Skipping happens by index, so spacing[i] still belongs to bundle i.
      if (b.polarity == 0) {
        continue;
      }
      const double R = std::hypot(xg - b.x, b.height - options.receiver_height);
      double L = 0.0;
      switch (options.formula) {
        case NoiseFormula::Epri:
          L = epri_noise(b.g_max, b.diameter, b.n, R);
          break;
        case NoiseFormula::Bpa:
          L = bpa_noise(b.g_max, b.diameter, b.n, R);
          break;
        case NoiseFormula::Criepi:
          L = criepi_noise(b.g_max, b.diameter, b.n, spacing[i], R);
          break;
      }
      // The addition for a negative pole applies to that bundle alone, so it must come before the
      // levels are combined.
      levels.push_back(b.polarity < 0 ? L + kNegativePoleNoise : L);
    }
    const double l50 = energy_sum(levels) + correction;
    profile.push_back({l50, l50 + options.l5_above_l50});
  }
  return profile;
}

}  // namespace ionbelt::corona
