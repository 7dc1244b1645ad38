// The corona effects of a computed case besides the ground field and ion
// current: per bundle its subconductor surface gradients (the mean from the
// program's line charge, the maximum by the bundle factor), and at the ground
// the audible noise [dB(A) above 20 uPa] and the radio interference [dB above
// 1 uV/m] of the formulas chosen, with their conventions. Distances in metres
// from the bundle centres to a receiver (noise) or an antenna (interference)
// above each ground point.
#pragma once

#include <string>
#include <vector>

#include "corona/audible_noise.h"
#include "corona/formula_range.h"
#include "corona/radio_interference.h"
#include "model/real.h"

namespace ionbelt {

struct CaseRun;

// The formulas and conditions of the noise and interference profiles.
struct CoronaSettings {
  corona::NoiseOptions noise;                // formula, season, weather, receiver height
  corona::InterferenceOptions interference;  // formula, frequency, weather, antenna height
};

// Stored, as every result, in single precision (the formulas run in double).
struct BundleGradients {
  real mean = 0.0f;  // mean subconductor surface gradient [kV/cm], signed like the charge
  real max = 0.0f;   // Markt-Mengele maximum, the mean of the subconductor maxima [kV/cm]
};

struct ReportingLevel {
  real x = 0.0f;      // ground position [m]; NaN when no bundle is positive
  real level = 0.0f;  // [dB above 1 uV/m]; -inf when no bundle is positive
};

struct CoronaEffects {
  std::vector<BundleGradients> gradients;  // per bundle
  std::vector<real> noise_l50;             // per ground point [dB(A)]
  std::vector<real> noise_l5;              // [dB(A)]
  std::vector<real> interference;          // per ground point [dB above 1 uV/m]
  ReportingLevel reporting;                // interference 20 m outside the positive pole
  std::vector<real> edge_noise_l50, edge_interference;  // at -X and +X, when asked
  // Per level, whether it lies outside its formula's valid range and why
  // (formula_range.h): such a level is no result. The L5 shares its L50's.
  std::vector<corona::OutOfRange> noise_range, interference_range;
  std::vector<corona::OutOfRange> edge_noise_range, edge_interference_range;
  corona::OutOfRange reporting_range = corona::OutOfRange::None;
  // Why there are no noise or interference values (empty when there are):
  // a bundle with a fractional number of subconductors, for one.
  std::string unavailable;
};

// The effects of the run as computed (its line charges, its ground row and
// row edge), with its settings' altitude.
CoronaEffects corona_effects(const CaseRun& run);

// A choice given by name, as the options take it: the noise formula (epri,
// bpa, criepi), the interference formula (cigre, bpa), the season (summer,
// spring, fall, winter) and the weather (fair, foul: noise and interference
// alike). "" when `text` is one of the names (the choice is then set), else
// the problem, naming `option` and the names it takes.
std::string choose_noise_formula(const std::string& option, const std::string& text,
                                 CoronaSettings& settings);
std::string choose_interference_formula(const std::string& option, const std::string& text,
                                        CoronaSettings& settings);
std::string choose_season(const std::string& option, const std::string& text,
                          CoronaSettings& settings);
std::string choose_weather(const std::string& option, const std::string& text,
                           CoronaSettings& settings);

// Names of the choices, as the outputs state them: "EPRI", "summer", "fair"...
const char* noise_formula_name(corona::NoiseFormula formula);
const char* interference_formula_name(corona::InterferenceFormula formula);
const char* season_name(corona::Season season);
const char* weather_name(corona::Weather weather);

}  // namespace ionbelt
