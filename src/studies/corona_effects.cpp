// The corona effects of a computed case; see corona_effects.h.
#include "studies/corona_effects.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "checks/option_checks.h"
#include "corona/bundle_gradient.h"
#include "studies/case_run.h"

namespace ionbelt {
namespace {

// Marks a level or gradient that cannot be given, so that it is not taken for a real 0. It
// compares unequal even to itself: test for it with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The ground positions of points [m].
std::vector<double> metres(const std::vector<PointResult>& points) {
  std::vector<double> x;
  for (const PointResult& p : points) {
    x.push_back(D(p.x_m));
  }
  return x;
}

}  // namespace

// Works in two stages: the bundles are gathered with their gradients, then noise and interference
// are evaluated from that list at the ground points and the row edge. Entry k of each level and
// range vector belongs to point k of its row. compute_edited calls this once result and edge are
// filled.
CoronaEffects corona_effects(const CaseRun& run) {
  CoronaEffects e;
  const Computation& c = run.result;
  const AREA& m = c.metric;  // metres, DIAM in mm, SPAC in cm
  std::vector<corona::CoronaBundle> bundles;
  // Filled together with `bundles`, so both share an index. A bundle left out of them shifts that
  // index against i, which does no harm because the function then returns before either is used.
  std::vector<bool> gradient_ok;  // per bundle: its g_max within the formulas' range
  for (int i = 1; i <= m.NB; ++i) {
    const double n = D(m.NCOND(i));
    // From diameter in millimetres to radius in metres: 30 mm gives 0.015 m.
    const double r = D(m.DIAM(i)) / 2000.0;  // [m]
    BundleGradients g;
    g.mean = store(surface_gradient_kv_per_cm(run, i));
    // NCOND is a real, so 2.5 is possible and fails here. The bounds also turn away infinity and
    // not-a-number, which keeps the cast to int below well defined.
    const bool whole = std::floor(n) == n && n >= 1.0 && n <= 1000.0;
    if (whole) {
      const int count = static_cast<int>(n);
      const double R = corona::bundle_radius(count, D(m.SPAC(i)) / 100.0);
      // Kept as a magnitude; the polarity goes to the formulas separately, as the sign of the
      // voltage in the next statement.
      g.max = store(std::fabs(corona::max_gradient(D(g.mean), count, r, R)));
      // The diameter is passed in centimetres (30 mm as 3), and the gradient as already rounded
      // for the report, so the levels follow from the value shown. A bundle at zero voltage has
      // polarity 0.
      bundles.push_back({D(m.XB(i)), D(m.YB(i)), count, D(m.DIAM(i)) / 10.0, D(g.max),
                         m.KV(i) > 0.0f ? 1 : (m.KV(i) < 0.0f ? -1 : 0)});
      gradient_ok.push_back(corona::gradient_in_range(D(g.max), count, D(m.SPAC(i)) / 100.0, r));
    } else {
      g.max = store(kNaN);
      e.unavailable = "bundle " + std::to_string(i) + " has " + std::to_string(n) +
                      " subconductors, not a whole number: no noise or interference";
    }
    // Added for every bundle, whole or not, so gradients[i - 1] is that of bundle i. Without a
    // whole count the mean is still given and only the maximum is missing.
    e.gradients.push_back(g);
  }
  const std::vector<double> x = metres(c.points);
  const std::vector<double> edge = metres(run.edge);
  // One unusable bundle withdraws all levels, as each is computed from the full list. The vectors
  // still get their full length, so callers can index them by point, and the ranges are None
  // because there is no level to judge.
  if (!e.unavailable.empty()) {
    const real nan = store(kNaN);
    e.noise_l50.assign(x.size(), nan);
    e.noise_l5.assign(x.size(), nan);
    e.interference.assign(x.size(), nan);
    e.edge_noise_l50.assign(edge.size(), nan);
    e.edge_interference.assign(edge.size(), nan);
    e.reporting = {nan, nan};
    e.noise_range.assign(x.size(), corona::OutOfRange::None);
    e.interference_range.assign(x.size(), corona::OutOfRange::None);
    e.edge_noise_range.assign(edge.size(), corona::OutOfRange::None);
    e.edge_interference_range.assign(edge.size(), corona::OutOfRange::None);
    return e;
  }
  corona::NoiseOptions noise = run.settings.corona.noise;
  corona::InterferenceOptions interference = run.settings.corona.interference;
  // The altitude comes from the weather settings and replaces any held in the corona options, so
  // noise and interference use the same one. Only these local copies change.
  noise.altitude = run.settings.weather.altitude.value_or(0.0);
  interference.altitude = noise.altitude;
  // Each level stored, and judged against its formula's range as stored.
  const auto noise_at = [&](const std::vector<double>& at, std::vector<real>& l50,
                            std::vector<real>* l5, std::vector<corona::OutOfRange>& range) {
    for (const corona::NoiseLevel& level : corona::noise_profile(bundles, at, noise)) {
      l50.push_back(store(level.l50));
      if (l5 != nullptr) {
        l5->push_back(store(level.l5));
      }
      range.push_back(corona::noise_range(bundles, gradient_ok, D(l50.back())));
    }
  };
  const auto interference_at = [&](const std::vector<double>& at, std::vector<real>& levels,
                                   std::vector<corona::OutOfRange>& range) {
    const std::vector<double> profile = corona::interference_profile(bundles, at, interference);
    // Indexed rather than a range loop because the range check also needs the position that
    // belongs to each level.
    for (std::size_t k = 0; k < profile.size(); ++k) {
      levels.push_back(store(profile[k]));
      range.push_back(corona::interference_range(bundles, gradient_ok, at[k], D(levels.back()),
                                                 interference));
    }
  };
  noise_at(x, e.noise_l50, &e.noise_l5, e.noise_range);
  interference_at(x, e.interference, e.interference_range);
  // This position is supplied by the formula code and need not be one of the ground points, so it
  // has a level and a range of its own.
  const corona::ReportingPoint at = corona::interference_at_reporting_point(bundles, interference);
  e.reporting = {store(at.x), store(at.level)};
  e.reporting_range = corona::interference_range(bundles, gradient_ok, at.x, D(e.reporting.level),
                                                 interference);
  noise_at(edge, e.edge_noise_l50, nullptr, e.edge_noise_range);
  interference_at(edge, e.edge_interference, e.edge_interference_range);
  return e;
}

// Returns an empty string when the name is accepted; otherwise the problem to report, with the
// settings left unchanged. The other choose functions follow the same convention.
std::string choose_noise_formula(const std::string& option, const std::string& text,
                                 CoronaSettings& settings) {
  // The position in this list is cast to NoiseFormula, so the order must be that of the
  // enumerators: "bpa" is 1. A name added or moved here needs the same change there.
  const auto names = {"epri", "bpa", "criepi"};
  std::string problem;
  const int i = check_name(option, text, names, problem);
  if (i < 0) {
    return problem;
  }
  settings.noise.formula = static_cast<corona::NoiseFormula>(i);
  return "";
}

std::string choose_interference_formula(const std::string& option, const std::string& text,
                                        CoronaSettings& settings) {
  // Same rule of order, here against InterferenceFormula.
  const auto names = {"cigre", "bpa"};
  std::string problem;
  const int i = check_name(option, text, names, problem);
  if (i < 0) {
    return problem;
  }
  settings.interference.formula = static_cast<corona::InterferenceFormula>(i);
  return "";
}

std::string choose_season(const std::string& option, const std::string& text,
                          CoronaSettings& settings) {
  // The order must match corona::Season. The season is set for noise only.
  const auto names = {"summer", "spring", "fall", "winter"};
  std::string problem;
  const int i = check_name(option, text, names, problem);
  if (i < 0) {
    return problem;
  }
  settings.noise.season = static_cast<corona::Season>(i);
  return "";
}

std::string choose_weather(const std::string& option, const std::string& text,
                           CoronaSettings& settings) {
  const auto names = {"fair", "foul"};
  std::string problem;
  const int i = check_name(option, text, names, problem);
  if (i < 0) {
    return problem;
  }
  settings.noise.weather = static_cast<corona::Weather>(i);
  // One option sets both effects, so noise and interference cannot be given different weather
  // here. The onset gradients' weather, in RunSettings, is a separate setting.
  settings.interference.weather = settings.noise.weather;
  return "";
}

const char* noise_formula_name(corona::NoiseFormula formula) {
  switch (formula) {
    case corona::NoiseFormula::Bpa:
      return "BPA";
    case corona::NoiseFormula::Criepi:
      return "CRIEPI";
    // The default formula leaves the switch for the final return, which also covers a value
    // outside the enumeration. With no `default` label, a compiler can warn when a new enumerator
    // is not handled.
    case corona::NoiseFormula::Epri:
      break;
  }
  return "EPRI";
}

const char* interference_formula_name(corona::InterferenceFormula formula) {
  // Any value other than Bpa reads as CIGRE, so a further formula needs a case here.
  return formula == corona::InterferenceFormula::Bpa ? "BPA" : "CIGRE";
}

// The words are those choose_season accepts, so a printed season can be given back as an option.
const char* season_name(corona::Season season) {
  switch (season) {
    case corona::Season::Spring:
      return "spring";
    case corona::Season::Fall:
      return "fall";
    case corona::Season::Winter:
      return "winter";
    case corona::Season::Summer:
      break;
  }
  return "summer";
}

const char* weather_name(corona::Weather weather) {
  return weather == corona::Weather::Foul ? "foul" : "fair";
}

}  // namespace ionbelt
