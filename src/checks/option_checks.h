// The checks of every value a user gives besides the case file: options of
// the command lines, keyword arguments in Python, fields of the page. Each
// surface calls these, so that a value is refused with the same words
// wherever it is given. Each check returns "" when the value is accepted,
// else the message, which begins with `name`, the value's name as the
// surface shows it ("--max-field" on a command line, "max_field" in Python).
#pragma once

#include <initializer_list>
#include <string>

#include "parallel/thread_pool.h"

namespace ionbelt {

// Ranges accepted.
constexpr double kMaxOnsetGradient = 1000.0;   // [kV/cm]: far above any conductor's onset
constexpr double kMaxSurfaceFactor = 2.0;      // Peek's m
constexpr double kMaxAirDensity = 2.0;         // relative air density
constexpr double kLowestAltitude = -500.0;     // [m]
constexpr double kHighestAltitude = 10000.0;   // [m]: the standard atmosphere's troposphere
constexpr long long kMaxStepLimit = 10000000;  // steps a flux line may take
constexpr double kMaxGroundRow = 100000;  // ground points of a replaced row

// A number given as text (an option's value on a command line or the page)
// in the decimal notation of a case file: [sign] digits [. digits] [E|e
// [sign] digits], the whole text (no blanks, no hexadecimal, no "nan" or
// "inf"). "" with `value` set to the nearest double, else the message naming
// `name` (`value` left as it was); the range is the option's own check.
std::string read_number(const std::string& name, const std::string& text, double& value);

// The words a message gives an option's text: the text itself, or "an empty
// value".
std::string text_given(const std::string& text);

// A limit on a result: a positive, finite number in `unit` ("kV/m").
std::string check_limit(const std::string& name, double value, const char* unit);
// An onset gradient [kV/cm]: above 0 and at most kMaxOnsetGradient.
std::string check_onset_gradient(const std::string& name, double value);
// Peek's surface factor m: above 0 and at most 2.
std::string check_surface_factor(const std::string& name, double value);
// Relative air density: above 0 and at most 2.
std::string check_air_density(const std::string& name, double value);
// Altitude [m]: kLowestAltitude to kHighestAltitude.
std::string check_altitude(const std::string& name, double value);
// Distance of the row edge from x = 0 [case length unit]: finite, 0 or more.
std::string check_row_edge(const std::string& name, double value);
// A step limit: a whole number from 1 to kMaxStepLimit.
std::string check_max_steps(const std::string& name, double value);
// Threads: a whole number from 1 to kMaxThreads.
std::string check_threads(const std::string& name, double value);
// A requested accuracy [%] of the accuracy control: above 0 and at most
// kMaxAccuracyPct. Two runs at increments h and h/2 give an error estimate
// that covers the actual error only while h is fine enough for the error to
// fall as h: against the exact one-conductor solution every estimate up to
// 8 % in heavy corona did, with the actual error at most 0.35 of it, and
// beyond 8 % estimates from increments near the conductor height fell to a
// fifth of the actual error (docs/exact-one-conductor.md).
constexpr double kMaxAccuracyPct = 5.0;
std::string check_accuracy(const std::string& name, double value);
// A factor on a case's values (voltages, mobilities): positive and finite.
std::string check_factor(const std::string& name, double value);
// A finite number (a raise, a spread factor, a wind).
std::string check_finite(const std::string& name, double value);

// A number from `lo` to `hi` inclusive, in `unit` (may be empty).
std::string check_between(const std::string& name, double value, double lo, double hi,
                          const char* unit);

// The noise and interference profiles' settings.
constexpr double kHeightRange[] = {0.0, 100.0};      // receiver or antenna above ground [m]
constexpr double kFrequencyRange[] = {0.15, 30.0};  // [MHz]: the formulas' band, LF to HF
std::string check_receiver_height(const std::string& name, double value);
std::string check_frequency(const std::string& name, double value);

// The 2-D field solver's settings.
constexpr double kMaxWind = 100.0;          // [m/s] either way
constexpr double kMaxRecombination = 1e-9;  // [m3/s]; air: about 2.2e-12
constexpr double kMeshScaleRange[] = {0.05, 10.0};
constexpr double kFarFactorRange[] = {0.5, 20.0};
constexpr double kToleranceRange[] = {1e-10, 1e-2};  // relative change that ends the iteration
std::string check_wind(const std::string& name, double value);
std::string check_recombination(const std::string& name, double value);
std::string check_mesh_scale(const std::string& name, double value);
std::string check_far_factor(const std::string& name, double value);
std::string check_tolerance(const std::string& name, double value);

// A ground row FROM, TO, STEP [case length unit]: finite numbers, STEP
// leading from FROM to TO (any STEP when they are equal), at most `most`
// points (ionbelt-field meshes every point: it takes fewer).
std::string check_ground_row(const std::string& name, double from, double to, double step,
                             double most = kMaxGroundRow);

// A name chosen from a list (a formula, a season, an emission model): its
// position in `names`, or -1 and `problem` set to the message naming them all.
int check_name(const std::string& option, const std::string& text,
               std::initializer_list<const char*> names, std::string& problem);

// The words a message gives a value: the shortest decimal that reads back
// to it ("nan", "inf" and "-inf" as such).
std::string value_text(double value);

}  // namespace ionbelt
