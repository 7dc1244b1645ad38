// ionbelt-profile: runs ionbelt cases without the console dialogue and
// without SKYRUN.OUT, and exports the results (CSV, JSON, SVG plot) or checks
// them against limits on the ground field and ion current density. This file
// only reads the command line and shows a progress line on a terminal;
// run_profile does the work.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "apps/main_guard.h"
#include "apps/profile/profile_run.h"
#include "model/exit_status.h"
#include "parallel/progress_line.h"
#include "parallel/thread_pool.h"

namespace {

int run(int argc, char** argv) {
  CLI::App app{
      "Runs ionbelt cases non-interactively: exports the per-point results and checks the\n"
      "ground field, ion current density, audible noise and radio interference against\n"
      "limits. SKYRUN.OUT is not written."};
  ionbelt::ProfileOptions options;
  std::optional<int> max_steps;
  std::string ground, sweep, onset, peek;
  std::optional<std::string> noise_formula, ri_formula, season, weather_text;
  app.set_version_flag("--version", "ionbelt-profile " IONBELT_VERSION);
  app.add_option("CASE", options.cases, "case files")->required();
  app.add_option("--csv", options.csv,
                 "write the per-point results as CSV (one CASE only; - for standard output)")
      ->type_name("FILE");
  app.add_option("--json", options.json,
                 "write case, bundles, points, check and clearance as JSON (one CASE only)")
      ->type_name("FILE");
  app.add_option("--svg", options.svg, "write the lateral profile plot as SVG (one CASE only)")
      ->type_name("FILE");
  app.add_option("--max-field", options.limits.max_field, "limit on |enhanced ground field| [kV/m]")
      ->type_name("KV_PER_M");
  app.add_option("--max-current", options.limits.max_current,
                 "limit on |ground ion current density| [nA/m2]")
      ->type_name("NA_PER_M2");
  app.add_flag("--clearance", options.clearance,
               "find the smallest uniform raise of all bundles (to 0.01 m, at most 100 m) "
               "for which the limits hold; with --csv, --json or --svg they show the raised case");
  app.add_option("--max-steps", max_steps,
                 "steps a flux line may take (default: enough for 500 m at the case's "
                 "increment, at least 5000; the program itself stops at 5000)")
      ->type_name("N");
  app.add_option("--ground", ground,
                 "ground row FROM:TO:STEP in the case's length unit, replacing the case's "
                 "(any number of points; the program itself takes at most 100)")
      ->type_name("FROM:TO:STEP");
  app.add_option("--row-edge", options.settings.row_edge,
                 "also compute the ground points -X and +X (case length unit), the edges of the "
                 "right of way, with their own verdicts")
      ->type_name("X");
  app.add_option("--sweep", sweep,
                 "run the case once per value: raise (+ case length unit), kv, mobility, spread "
                 "(x factor), onset, onset+, onset- (kV/cm); one row per value")
      ->type_name("NAME=FROM:TO:STEP");
  app.add_option("--onset", onset, "onset gradients [kV/cm], replacing the case's")
      ->type_name("POS[,NEG]");
  app.add_option("--peek", peek,
                 "onset gradients from Peek's formula with surface factor M (1 smooth and "
                 "clean, about 0.5-0.6 in rain)")
      ->type_name("M[,M_NEG]");
  app.add_option("--air-density", options.settings.weather.air_density,
                 "relative air density for the onset gradients (1 at sea level and 20 C)")
      ->type_name("D");
  app.add_option("--altitude", options.settings.weather.altitude,
                 "altitude [m]: the air density of the standard atmosphere at 20 C")
      ->type_name("H");
  app.add_flag("--saturated", options.settings.weather.saturated,
               "the prospective-maximum profile: onset gradients taken small, the whole flux "
               "tube in saturated corona");
  ionbelt::CoronaSettings& corona = options.settings.corona;
  app.add_option("--max-noise", options.limits.max_noise,
                 "limit on the audible noise L50 over the ground row (and at the row edge) "
                 "[dB(A)]")
      ->type_name("DBA");
  app.add_option("--max-ri", options.limits.max_ri,
                 "limit on the radio interference 20 m outside the positive pole (and at the row "
                 "edge) [dB above 1 uV/m]")
      ->type_name("DB");
  app.add_option("--noise-formula", noise_formula,
                 "audible noise formula: epri (default), bpa or criepi")
      ->type_name("NAME");
  app.add_option("--ri-formula", ri_formula, "radio interference formula: cigre (default) or bpa")
      ->type_name("NAME");
  app.add_option("--season", season,
                 "season of the noise: summer (default, the loudest), spring, fall or winter")
      ->type_name("NAME");
  app.add_option("--weather", weather_text,
                 "weather of noise and interference: fair (default, the loudest on DC) or foul")
      ->type_name("NAME");
  app.add_option("--receiver-height", corona.noise.receiver_height,
                 "height of the noise receiver above each ground point [m] (default 1.5)")
      ->type_name("H");
  app.add_option("--antenna-height", corona.interference.antenna_height,
                 "height of the interference antenna above each ground point [m] (default 2)")
      ->type_name("H");
  app.add_option("--frequency", corona.interference.frequency,
                 "frequency of the radio interference [MHz] (default 0.5)")
      ->type_name("MHZ");
  app.add_option("--accuracy", options.accuracy,
                 "halve the increment until Richardson's extrapolation changes no point's field "
                 "and current by more than PCT percent; report the extrapolated profile")
      ->type_name("PCT");
  try {
    app.parse(argc, argv);
    if (!ground.empty()) {
      ionbelt::GroundSpec spec;
      if (!ionbelt::parse_ground(ground, spec)) {
        throw CLI::ValidationError("--ground", "needs FROM:TO:STEP, three numbers, not " + ground);
      }
      options.settings.ground = spec;
    }
    if (!sweep.empty()) {
      ionbelt::SweepSpec spec;
      const std::string problem = ionbelt::parse_sweep(sweep, spec);
      if (!problem.empty()) {
        throw CLI::ValidationError("--sweep", problem);
      }
      options.sweep = spec;
    }
    ionbelt::Weather& weather = options.settings.weather;
    if (!onset.empty() && !ionbelt::parse_pair(onset, weather.onset_pos, weather.onset_neg)) {
      throw CLI::ValidationError("--onset", "needs POS or POS,NEG in kV/cm, not " + onset);
    }
    if (!peek.empty() && !ionbelt::parse_pair(peek, weather.peek_pos, weather.peek_neg)) {
      throw CLI::ValidationError("--peek", "needs M or M,M_NEG, not " + peek);
    }
    for (const auto& [option, text, choose] :
         {std::tuple{"--noise-formula", &noise_formula, &ionbelt::choose_noise_formula},
          std::tuple{"--ri-formula", &ri_formula, &ionbelt::choose_interference_formula},
          std::tuple{"--season", &season, &ionbelt::choose_season},
          std::tuple{"--weather", &weather_text, &ionbelt::choose_weather}}) {
      if (*text) {
        const std::string problem = choose(option, **text, corona);
        if (!problem.empty()) {
          std::cerr << "ionbelt-profile: " << problem << '\n';
          return ionbelt::kExitFatal;
        }
      }
    }
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? ionbelt::kExitRan : ionbelt::kExitFatal;
  }
  options.settings.max_steps = max_steps;
  options.settings.threads = ionbelt::Threads(ionbelt::hardware_threads());
  // On a terminal, the ground points done once the run has taken 2 s.
  std::optional<ionbelt::ProgressLine> progress;
  if (isatty(STDERR_FILENO)) {
    progress.emplace(std::cerr, "ionbelt-profile", "ground points", 2.0);
    options.settings.progress = &*progress;
  }
  return ionbelt::run_profile(options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  return ionbelt::guarded_main("ionbelt-profile", [&] { return run(argc, argv); });
}
