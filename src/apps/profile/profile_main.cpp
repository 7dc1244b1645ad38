// ionbelt-profile: runs ionbelt cases without the console dialogue and
// without SKYRUN.OUT, and exports the results (CSV, JSON, SVG plot) or checks
// them against limits on the ground field and ion current density. This file
// only reads the command line and shows a progress line on a terminal;
// run_profile does the work.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <deque>
#include <iostream>
#include <string>
#include <utility>

#include "apps/arguments.h"
#include "apps/main_guard.h"
#include "apps/profile/profile_run.h"
#include "model/exit_status.h"
#include "parallel/progress_line.h"
#include "parallel/thread_pool.h"

namespace {

// Works in two passes: CLI11 stores paths and flags straight into the options and keeps valued
// options as text, then the loop after the parse hands each given text to read_profile_option.
// Only parse errors are caught here; other exceptions go up to guarded_main.
int run(int argc, char** argv) {
  CLI::App app{
      "Runs ionbelt cases non-interactively: exports the per-point results and checks the\n"
      "ground field, ion current density, audible noise and radio interference against\n"
      "limits. SKYRUN.OUT is not written."};
  ionbelt::ProfileOptions options;
  // Every valued option but the outputs is taken as text and read by
  // read_profile_option, as the page reads it: the same words for a bad value.
  // A deque: CLI11 keeps the address of each text.
  std::deque<std::pair<CLI::Option*, std::string>> texts;
  // The text goes into the deque before the option exists, because add_option needs its address to
  // bind to; the option pointer is filled in afterwards. A text_option also needs a branch in
  // read_profile_option, which otherwise answers "no option" to its name.
  const auto text_option = [&](const char* name, const char* help, const char* type) {
    texts.emplace_back(nullptr, std::string());
    texts.back().first = app.add_option(name, texts.back().second, help)->type_name(type);
  };
  app.set_version_flag("--version", "ionbelt-profile " IONBELT_VERSION);
  // The positional takes several case files. Being required, it makes a run without any stop at
  // the parse, before run_profile is called.
  app.add_option("CASE", options.cases, "case files")->required();
  // The three outputs bind directly to optionals, so an option not given stays empty; run_profile
  // takes that as "no such export".
  app.add_option("--csv", options.csv,
                 "write the per-point results as CSV (one CASE only; - for standard output)")
      ->type_name("FILE");
  app.add_option("--json", options.json,
                 "write case, bundles, points, check and clearance as JSON (one CASE only)")
      ->type_name("FILE");
  app.add_option("--svg", options.svg, "write the lateral profile plot as SVG (one CASE only)")
      ->type_name("FILE");
  text_option("--max-field", "limit on |enhanced ground field| [kV/m]", "KV_PER_M");
  text_option("--max-current", "limit on |ground ion current density| [nA/m2]", "NA_PER_M2");
  app.add_flag("--clearance", options.clearance,
               "find the smallest uniform raise of all bundles (to 0.01 m, at most 100 m) "
               "for which the limits hold; with --csv, --json or --svg they show the raised case");
  text_option("--max-steps",
              "steps a flux line may take (default: enough for 500 m at the case's "
              "increment, at least 5000; the program itself stops at 5000)",
              "N");
  text_option("--ground",
              "ground row FROM:TO:STEP in the case's length unit, replacing the case's "
              "(any number of points; the program itself takes at most 100)",
              "FROM:TO:STEP");
  text_option("--row-edge",
              "also compute the ground points -X and +X (case length unit), the edges of the "
              "right of way, with their own verdicts",
              "X");
  text_option("--sweep",
              "run the case once per value: raise (+ case length unit), kv, mobility, spread "
              "(x factor), onset, onset+, onset- (kV/cm); one row per value, at most 10000",
              "NAME=FROM:TO:STEP");
  text_option("--onset", "onset gradients [kV/cm], replacing the case's (not with --peek)",
              "POS[,NEG]");
  text_option("--peek",
              "onset gradients from Peek's formula with surface factor M (1 smooth and "
              "clean, about 0.5-0.6 in rain)",
              "M[,M_NEG]");
  text_option("--air-density",
              "relative air density for the onset gradients (1 at sea level and 20 C)", "D");
  text_option("--altitude", "altitude [m]: the air density of the standard atmosphere at 20 C",
              "H");
  app.add_flag("--saturated", options.settings.weather.saturated,
               "the prospective-maximum profile: onset gradients taken small, the whole flux "
               "tube in saturated corona");
  text_option("--max-noise",
              "limit on the audible noise L50 over the ground row (and at the row edge) "
              "[dB(A)]",
              "DBA");
  text_option("--max-ri",
              "limit on the radio interference 20 m outside the positive pole (and at the row "
              "edge) [dB above 1 uV/m]",
              "DB");
  text_option("--noise-formula", "audible noise formula: epri (default), bpa or criepi", "NAME");
  text_option("--ri-formula", "radio interference formula: cigre (default) or bpa", "NAME");
  text_option("--season",
              "season of the noise: summer (default, the loudest), spring, fall or winter", "NAME");
  text_option("--weather",
              "weather of noise and interference: fair (default, the loudest on DC) or foul",
              "NAME");
  text_option("--receiver-height",
              "height of the noise receiver above each ground point [m] (default 1.5)", "H");
  text_option("--antenna-height",
              "height of the interference antenna above each ground point [m] (default 2)", "H");
  text_option("--frequency", "frequency of the radio interference [MHz] (default 0.5)", "MHZ");
  text_option("--accuracy",
              "halve the increment until Richardson's extrapolation changes no point's field "
              "and current by more than PCT percent; report the extrapolated profile (with "
              "--clearance each trial raise, with --sweep each value)",
              "PCT");
  app.footer(
      "Numbers are written as in a case file: 25, -1.5, 2.2e-12 (no hexadecimal, nan or inf).");
  try {
    app.parse(ionbelt::parser_arguments(argc, argv));
  } catch (const CLI::ParseError& e) {
    // CLI11 raises --help and --version as ParseError too; exit prints their text and returns 0.
    // Its own error codes are folded into kExitFatal, so a missing CASE, 106 in CLI11, does not
    // leak out as a status that this program does not define.
    const int code = app.exit(e);
    return code == 0 ? ionbelt::kExitRan : ionbelt::kExitFatal;
  }
  // Goes in the order of declaration above, not of the command line, and stops at the first bad
  // value: with both --max-ri and --max-field unreadable, only --max-field is reported.
  for (const auto& [option, text] : texts) {
    // The count, not the text, tells whether an option was given, so one given with an empty value
    // still reaches the reader instead of passing as absent.
    if (option->count() > 0) {
      const std::string problem = ionbelt::read_profile_option(option->get_name(), text, options);
      if (!problem.empty()) {
        std::cerr << "ionbelt-profile: " << problem << '\n';
        return ionbelt::kExitFatal;
      }
    }
  }
  // The whole machine is offered here; run_profile decides whether the threads go to several cases
  // side by side or into a single one.
  options.settings.threads = ionbelt::Threads(ionbelt::hardware_threads());
  // On a terminal, the ground points done once the run has taken 2 s.
  std::optional<ionbelt::ProgressLine> progress;
  // The settings hold a bare pointer to the progress line, so it is declared outside this block
  // and has to outlive the call of run_profile. With standard error redirected no line is made,
  // and no control characters end up in a log.
  if (isatty(STDERR_FILENO)) {
    progress.emplace(std::cerr, "ionbelt-profile", "ground points", 2.0);
    options.settings.progress = &*progress;
  }
  return ionbelt::run_profile(options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // The parser is built inside the guard as well, so running out of memory while the options are
  // set up also ends in an exit status and a message.
  return ionbelt::guarded_main("ionbelt-profile", [&] { return run(argc, argv); });
}
