// Onset gradients for weather and altitude; see weather.h.
#include "studies/weather.h"

#include <cmath>

#include "driver/units.h"
#include "model/constants.h"
#include "model/format.h"

namespace ionbelt {
namespace {

// Subconductor radius [cm] of bundle i of a case in its own units.
double radius_cm(const AREA& read, int i) {
  const double diam_mm =
      read.IUNIT == 2 ? D(read.DIAM(i)) : D(read.DIAM(i)) * D(kInchesToMillimetres);
  return diam_mm / 20.0;
}

// Peek's density factor for radius r [cm]: the gradient at density d over
// that at 1.
double density_factor(double d, double r_cm) {
  return peek_onset(1.0, d, r_cm) / peek_onset(1.0, 1.0, r_cm);
}

}  // namespace

double air_density_at(double altitude) { return std::pow(1.0 - 2.25577e-5 * altitude, 5.25588); }

double peek_onset(double m, double d, double r_cm) {
  return 30.0 * m * d * (1.0 + 0.301 / std::sqrt(d * r_cm));
}

std::optional<double> air_density(const Weather& weather) {
  if (weather.air_density) {
    return weather.air_density;
  }
  if (weather.altitude) {
    return air_density_at(*weather.altitude);
  }
  return std::nullopt;
}

Onsets resolve_onsets(const AREA& read, const Weather& weather) {
  Onsets result;
  if (weather.saturated) {
    result.pos = kSaturatedOnset;
    result.neg = kSaturatedOnset;
    return result;
  }
  const std::optional<double> density = air_density(weather);
  const double d = density.value_or(1.0);
  for (const bool positive : {true, false}) {
    // The radius of this polarity's energised bundles; the largest when they
    // differ (it gives the lowest onset gradient).
    double r = 0.0;
    bool differ = false;
    for (int i = 1; i <= read.NB; ++i) {
      const bool energised = positive ? read.KV(i) > 0.0f : read.KV(i) < 0.0f;
      if (!energised) {
        continue;
      }
      const double ri = radius_cm(read, i);
      differ = differ || (r > 0.0 && ri != r);
      r = std::max(r, ri);
    }
    const char* name = positive ? "positive" : "negative";
    std::optional<double>& onset = positive ? result.pos : result.neg;
    const std::optional<double> given = positive ? weather.onset_pos : weather.onset_neg;
    const std::optional<double> m = positive ? weather.peek_pos : weather.peek_neg;
    if (m && r > 0.0) {
      onset = peek_onset(*m, d, r);
      if (differ) {
        result.notes.push_back(std::string("the ") + name +
                               " bundles have subconductors of different sizes: Peek's onset "
                               "gradient is taken for the largest (r = " +
                               fmt_decimals(r, 3) + " cm), the lowest");
      }
    } else if (given) {
      onset = *given;
    }
    if (!m && density && r > 0.0) {
      const double base = onset.value_or(D(positive ? read.EONP : read.EONN) / 1000.0);
      onset = base * density_factor(d, r);
    }
  }
  return result;
}

}  // namespace ionbelt
