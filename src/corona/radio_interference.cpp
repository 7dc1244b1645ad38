// Radio interference of DC lines; see radio_interference.h.
#include "corona/radio_interference.h"

#include <cmath>
#include <limits>

namespace ionbelt::corona {

double cigre_interference(double g, double r, int n, double f, double D) {
  const double lf = std::log10(10.0 * f);
  // f is in MHz: at 0.5, lf = log10(5) = 0.699 and dEf = +0.11 dB; at 1, lf = 1 and dEf = -5 dB.
  const double dEf = 5.0 * (1.0 - 2.0 * lf * lf);
  return 38.0 + 1.6 * (g - 24.0) + 46.0 * std::log10(r) + 5.0 * std::log10(n) + dEf +
         33.0 * std::log10(20.0 / D);
}

double bpa_interference(double g, double d, double f, double D) {
  const double lf = std::log10(10.0 * f);
  return 51.7 + 86.0 * std::log10(g / 25.6) + 40.0 * std::log10(d / 4.62) + 10.0 * (1.0 - lf * lf) +
         40.0 * std::log10(19.9 / D);
}

double interference_correction(const InterferenceOptions& options) {
  const double weather = options.weather == Weather::Foul ? kFoulWeatherInterference : 0.0;
  return weather + altitude_correction(options.altitude, options.altitude_convention);
}

namespace {

double interference_at(const std::vector<CoronaBundle>& bundles, double xg,
                       const InterferenceOptions& options) {
  std::vector<double> levels;
  for (const CoronaBundle& b : bundles) {
    // Negative poles and zero-polarity conductors add no level; if nothing is left, both ways of
    // combining below give -inf.
    if (b.polarity <= 0) {
      continue;
    }
    const double D = std::hypot(xg - b.x, b.height - options.antenna_height);
    // The CIGRE formula takes the subconductor radius, the BPA formula the diameter, both in cm,
    // hence the halving in one call only.
    levels.push_back(options.formula == InterferenceFormula::Cigre
                         ? cigre_interference(b.g_max, b.diameter / 2.0, b.n, options.frequency, D)
                         : bpa_interference(b.g_max, b.diameter, options.frequency, D));
  }
  double level = -std::numeric_limits<double>::infinity();
  if (options.positive_bundles == PositiveBundles::EnergySum) {
    level = energy_sum(levels);
  } else {
    for (double L : levels) {
      // std::fmax would drop a NaN; returning it here matches what energy_sum does in the other
      // branch.
      if (std::isnan(L)) {
        return L;
      }
      level = std::fmax(level, L);
    }
  }
  // The correction is the same for every bundle, so it is added once, after combining, and cannot
  // change which one is loudest.
  return level + interference_correction(options);
}

// +1 or -1: the outer side of positive bundle p (see the header).
double outer_side(const std::vector<CoronaBundle>& bundles, const CoronaBundle& p) {
  const CoronaBundle* nearest = nullptr;
  double nearest_distance = std::numeric_limits<double>::infinity();
  double sum_x = 0.0;
  for (const CoronaBundle& b : bundles) {
    // Every bundle counts towards the mean, p and the zero-polarity ones included, while only
    // negative ones compete for nearest.
    sum_x += b.x;
    const double distance = std::hypot(b.x - p.x, b.height - p.height);
    if (b.polarity < 0 && distance < nearest_distance) {
      nearest = &b;
      nearest_distance = distance;
    }
  }
  // A negative bundle at the same x gives no left or right, so the mean position decides instead.
  const double away_from = nearest != nullptr && nearest->x != p.x
                               ? nearest->x
                               : sum_x / static_cast<double>(bundles.size());
  // With p at -7 m and the negative pole at +7 m the result is -1, which puts the reporting point
  // at -27 m for 20 m. Equality, as for a lone bundle, falls to +1.
  return p.x < away_from ? -1.0 : 1.0;
}

}  // namespace

std::vector<double> interference_profile(const std::vector<CoronaBundle>& bundles,
                                         const std::vector<double>& x,
                                         const InterferenceOptions& options) {
  std::vector<double> profile;
  profile.reserve(x.size());
  for (double xg : x) {
    profile.push_back(interference_at(bundles, xg, options));
  }
  return profile;
}

ReportingPoint interference_at_reporting_point(const std::vector<CoronaBundle>& bundles,
                                               const InterferenceOptions& options) {
  // NaN in x means that no positive bundle has been met yet.
  ReportingPoint point{std::numeric_limits<double>::quiet_NaN(),
                       -std::numeric_limits<double>::infinity()};
  for (const CoronaBundle& p : bundles) {
    if (p.polarity <= 0) {
      continue;
    }
    const double xg = p.x + outer_side(bundles, p) * options.reporting_distance;
    // This is the level of the whole line at p's point, from all positive bundles and already
    // corrected, not p's share alone.
    const double level = interference_at(bundles, xg, options);
    // The NaN test lets the first positive bundle in even when its level is -inf; the strict
    // comparison then keeps the earlier of equal levels.
    if (std::isnan(point.x) || level > point.level) {
      point = {xg, level};
    }
  }
  return point;
}

}  // namespace ionbelt::corona
