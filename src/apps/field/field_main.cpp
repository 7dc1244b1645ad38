// ionbelt-field: the 2-D bipolar ion flow under an HVDC line, from the same
// case files as ionbelt, without Deutsch's assumption. This file only reads
// the command line and shows a progress line on a terminal.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <deque>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>

#include "apps/field/field_run.h"
#include "apps/arguments.h"
#include "apps/main_guard.h"
#include "apps/profile/profile_run.h"
#include "checks/option_checks.h"
#include "model/exit_status.h"
#include "parallel/progress_line.h"

namespace {

int run(int argc, char** argv) {
  CLI::App app{
      "Solves the 2-D ion flow of both polarities (Poisson and ion transport on a finite-element\n"
      "mesh, with recombination and wind) under the line of a case file; prints the ground\n"
      "profile and the corona current of each bundle (with --subconductors also their\n"
      "subconductor surface gradients)."};
  ionbelt::field::FieldOptions o;
  app.set_version_flag("--version", "ionbelt-field " IONBELT_VERSION);
  app.add_option("CASE", o.case_path, "case file")->required();
  // The numbers are taken as text and read by the shared reader (the case
  // file's decimal notation), so that a bad value has the shared words.
  // A deque: CLI11 keeps the address of each text.
  std::deque<std::tuple<CLI::Option*, std::string, double*>> numbers;
  const auto number_option = [&](const char* name, double& target, const char* help,
                                 const char* type) {
    numbers.emplace_back(nullptr, std::string(), &target);
    std::get<0>(numbers.back()) =
        app.add_option(name, std::get<1>(numbers.back()), help)->type_name(type);
  };
  number_option("--wind", o.wind,
                "uniform horizontal wind [m/s], + towards +x, -100 to 100 (default 0)", "W");
  number_option("--recombination", o.recombination,
                "ion recombination coefficient [m3/s], 0 to 1e-9 (default 2.2e-12)", "R");
  app.add_option("--csv", o.csv, "write the ground profile as CSV (- for standard output)")
      ->type_name("FILE");
  app.add_option("--json", o.json, "write bundles, ground profile and charge balance as JSON")
      ->type_name("FILE");
  app.add_option("--svg", o.svg, "write the ground profile plot as SVG")->type_name("FILE");
  app.add_option("--map", o.map,
                 "write a map of the field and the ion densities over the cross-section (SVG)")
      ->type_name("FILE");
  number_option("--mesh-scale", o.mesh_scale,
                "multiply every mesh size (0.5 halves them), 0.05 to 10", "S");
  number_option("--far-factor", o.far_factor, "multiply the far boundary's radius, 0.5 to 20", "F");
  number_option("--tolerance", o.tolerance,
                "relative change at which the iteration stops, 1e-10 to 0.01 (default 1e-4)", "T");
  std::string emission;
  CLI::Option* emission_option = app.add_option("--emission", emission,
                 "where a bundle in corona emits: mean (one density, the mean surface field at "
                 "onset, the default), local (every emitting surface point held at onset; its "
                 "ground profile depends on the mesh) or max (one density, the largest surface "
                 "field at onset)")
      ->type_name("MODEL");
  std::string ground;
  CLI::Option* ground_option =
      app.add_option("--ground", ground,
                     "ground row FROM:TO:STEP in the case's length unit, replacing the case's "
                     "(at most 1000 points; the program itself takes at most 100)")
          ->type_name("FROM:TO:STEP");
  app.add_flag("--subconductors", o.subconductors,
               "mesh every subconductor of a bundle as its own cylinder at the bundle voltage, "
               "in place of the bundle's equivalent cylinder (a whole number of subconductors, "
               "at most 100, spaced wider than their diameter), and report their surface "
               "gradients [kV/cm]: mean, largest and mean of the subconductor maxima, nominal "
               "and with space charge");
  app.add_flag("--verbose", o.verbose, "show the mesh generator's messages on standard error");
  app.footer(
      "Numbers are written as in a case file: 25, -1.5, 2.2e-12 (no hexadecimal, nan or inf).");
  try {
    app.parse(ionbelt::parser_arguments(argc, argv));
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? ionbelt::kExitRan : ionbelt::kExitFatal;
  }
  for (const auto& [option, text, target] : numbers) {
    if (option->count() > 0) {
      const std::string problem = ionbelt::read_number(option->get_name(), text, *target);
      if (!problem.empty()) {
        std::cerr << "ionbelt-field: " << problem << '\n';
        return ionbelt::kExitFatal;
      }
    }
  }
  if (ground_option->count() > 0) {
    ionbelt::GroundSpec spec;
    const std::string problem = ionbelt::read_ground("--ground", ground, spec);
    if (!problem.empty()) {
      std::cerr << "ionbelt-field: " << problem << '\n';
      return ionbelt::kExitFatal;
    }
    o.ground = spec;
  }
  // The emission model by its name, in the shared checks' words (an empty
  // name is refused like any other).
  if (emission_option->count() > 0) {
    std::string problem;
    const int i = ionbelt::check_name("--emission", emission, {"local", "mean", "max"}, problem);
    if (i < 0) {
      std::cerr << "ionbelt-field: " << problem << '\n';
      return ionbelt::kExitFatal;
    }
    o.emission = static_cast<ionbelt::field::Emission>(i);
  }
  // A progress line on a terminal once the run has taken a second, also
  // while the mesh generator works; cleared before anything else is printed.
  std::optional<ionbelt::ProgressLine> progress;
  if (isatty(STDERR_FILENO)) {
    progress.emplace(std::cerr, "ionbelt-field", "", 1.0);
    progress->start_ticking();
    o.progress = [&](const ionbelt::field::Progress& p) {
      progress->show(ionbelt::field::progress_text(p));
    };
    o.solved = [&] { progress->clear(); };
  }
  return ionbelt::field::run_field(o, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  return ionbelt::guarded_main("ionbelt-field", [&] { return run(argc, argv); });
}
