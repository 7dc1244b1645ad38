// A design study over one parameter: the case run once per value of a
// swept quantity, one row per value with the peaks and where they occur, the
// row-edge values, the verdicts and the points without a result.
//   raise     every bundle height + value [case length unit]
//   kv        every bundle voltage x value
//   onset     both onset gradients = value [kV/cm]; onset+, onset- one polarity
//   mobility  both ion mobilities x value
//   spread    every bundle's horizontal position x value (pole spacing)
// With an accuracy request each value's run is run_accuracy of the edited
// case, and its row comes from the extrapolated profile.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "studies/accuracy.h"
#include "studies/case_run.h"
#include "studies/design_check.h"
#include "studies/run_checks.h"

namespace ionbelt {

constexpr std::size_t kMaxSweepValues = 10000;

struct SweepSpec {
  std::string name;  // raise, kv, onset, onset+, onset-, mobility, spread
  double from = 0.0;
  double to = 0.0;
  double step = 0.0;
};

// Reads NAME=FROM:TO:STEP, the value of --sweep; an empty string when it is
// fine, else the message naming --sweep (also for more than kMaxSweepValues
// values, before any is made).
std::string parse_sweep(const std::string& text, SweepSpec& spec);

// More than kMaxSweepValues values of the sweep `option` ("--sweep kv",
// "sweep kv") are refused: "" when `count` is within it, else the message.
std::string check_sweep_count(const std::string& option, double count);

// FROM, FROM + STEP, ... up to TO (a value within 1e-9 of a step past TO counts).
std::vector<double> sweep_values(const SweepSpec& spec);

// Unit of the swept value: the case's length unit, "kV/cm" or "x" (a factor).
std::string sweep_unit(const SweepSpec& spec, const AREA& read);

struct SweepRow {
  double value = 0.0;
  Extremes extremes;                 // over the ground row
  Extremes edge;                     // over the row-edge points, when asked
  std::optional<Accuracy> accuracy;  // when asked (its run left empty)
};

// Runs the case `base` (as read, with its settings) once per value, the values
// side by side on `threads` threads; the rows do not depend on it. With
// `accuracy` [%], each value accuracy-controlled at that request.
std::vector<SweepRow> run_sweep(const CaseRun& base, const SweepSpec& spec, const Limits& limits,
                                int threads, std::optional<double> accuracy = std::nullopt);

// The same over the given values of the quantity `name`.
std::vector<SweepRow> run_sweep_values(const CaseRun& base, const std::string& name,
                                       const std::vector<double>& values, const Limits& limits,
                                       int threads, std::optional<double> accuracy = std::nullopt);

// The case `base` computed at one value of the quantity `name` (a sweep row's run).
CaseRun swept_run(const CaseRun& base, const std::string& name, double value);

// The same accuracy-controlled at `pct` [%]: run_accuracy of the edited case.
Accuracy swept_accuracy(const CaseRun& base, const std::string& name, double value, double pct);

// The first problem of sweeping `name` over `values` on the case `base`, ""
// when none: each value checked like the option it stands for (onset: an
// onset gradient; mobility: a positive factor; kv, raise, spread: finite
// numbers), and each edited case like a read case (the reader's bundle
// checks, then the geometry: overlaps, gaps air cannot hold, the extent).
// Messages name the sweep as `surface` does ("--sweep onset", "sweep onset");
// first, at most kMaxSweepValues values.
std::string check_sweep(const CaseRun& base, const std::string& name,
                        const std::vector<double>& values, Surface surface);

// True for the names a sweep takes.
bool sweep_name_known(const std::string& name);

}  // namespace ionbelt
