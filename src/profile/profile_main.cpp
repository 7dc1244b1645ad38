// ionbelt-profile: runs ionbelt cases without the console dialogue and
// without SKYRUN.OUT, and exports the results (CSV, JSON, SVG plot) or checks
// them against limits on the ground field and ion current density.
//
// Exit status: 0 every case ran and every given limit holds; 3 a limit is
// exceeded, or cannot be confirmed because flux lines ran into the step
// limit; 1 a case was refused by the reader; 2 bad options or a file that
// cannot be read or written.
#include <CLI/CLI.hpp>
#include <cmath>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "parallel/thread_pool.h"
#include "profile/case_run.h"
#include "profile/csv_export.h"
#include "profile/design_check.h"
#include "profile/json_export.h"
#include "profile/profile_plot.h"
#include "profile/summary.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitFailure = 2;
constexpr int kExitLimitExceeded = 3;

// Writes one output file; false (with a message) when it cannot be written.
bool write_file(const std::string& path, const std::function<void(std::ostream&)>& write) {
  std::ofstream file(path, std::ios::binary);
  try {
    if (file) {
      write(file);
      file.flush();
    }
  } catch (const std::exception& e) {
    std::cerr << "ionbelt-profile: cannot write " << path << ": " << e.what() << '\n';
    return false;
  }
  if (!file) {
    std::cerr << "ionbelt-profile: cannot write " << path << '\n';
    return false;
  }
  return true;
}

// A limit must be a positive, finite number.
const auto kLimit = CLI::Validator(
    [](std::string& text) {
      double value = 0.0;
      const bool ok = CLI::detail::lexical_cast(text, value) && std::isfinite(value) && value > 0.0;
      return ok ? std::string() : "must be a positive number, not " + text;
    },
    "POSITIVE");

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs ionbelt cases non-interactively: exports the per-point results and checks the\n"
      "ground field and ion current density against limits. SKYRUN.OUT is not written."};
  std::vector<std::string> cases;
  std::string csv_path, json_path, svg_path;
  std::optional<double> max_field, max_current;
  bool clearance = false;
  app.add_option("CASE", cases, "case files")->required();
  app.add_option("--csv", csv_path, "write the per-point results as CSV (one CASE only)")
      ->type_name("FILE");
  app.add_option("--json", json_path,
                 "write case, bundles, points and warnings as JSON (one CASE only)")
      ->type_name("FILE");
  app.add_option("--svg", svg_path, "write the lateral profile plot as SVG (one CASE only)")
      ->type_name("FILE");
  app.add_option("--max-field", max_field, "limit on |enhanced ground field| [kV/m]")
      ->type_name("KV_PER_M")
      ->check(kLimit);
  app.add_option("--max-current", max_current, "limit on |ground ion current density| [nA/m2]")
      ->type_name("NA_PER_M2")
      ->check(kLimit);
  app.add_flag("--clearance", clearance,
               "find the smallest uniform raise of all bundles (to 0.01 m, at most 100 m) "
               "for which the limits hold");
  try {
    app.parse(argc, argv);
    const bool one_case_output = !csv_path.empty() || !json_path.empty() || !svg_path.empty();
    if (one_case_output && cases.size() != 1) {
      throw CLI::ValidationError("--csv, --json and --svg take exactly one CASE");
    }
    if (clearance && !max_field && !max_current) {
      throw CLI::ValidationError("--clearance needs --max-field or --max-current");
    }
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitFailure;
  }

  const ionbelt::Limits limits{max_field, max_current};
  // Several cases run side by side, each on one thread; a single case spreads
  // its flux lines over the threads instead.
  const int threads = ionbelt::hardware_threads();
  const int per_case = cases.size() == 1 ? threads : 1;
  std::vector<ionbelt::CaseRun> runs(cases.size());
  {
    ionbelt::ThreadPool pool(cases.size() == 1 ? 1 : threads);
    pool.for_each(static_cast<int>(cases.size()), [&](int i, int) {
      const auto at = static_cast<std::size_t>(i);
      runs[at] = ionbelt::run_case_file(cases[at], 0.0, per_case);
    });
  }
  int status = kExitOk;
  for (const ionbelt::CaseRun& run : runs) {
    const std::string& path = run.path;
    for (const std::string& message : run.messages) {
      std::cerr << path << ": " << message << '\n';
    }
    if (run.outcome == ionbelt::CaseOutcome::Unreadable) {
      std::cerr << "ionbelt-profile: cannot read the case file " << path << '\n';
      status = kExitFailure;
    } else if (run.outcome == ionbelt::CaseOutcome::Refused && status != kExitFailure) {
      status = kExitRefused;
    }
  }

  std::vector<ionbelt::CaseSummary> summaries(runs.size());
  {
    ionbelt::ThreadPool pool(runs.size() == 1 ? 1 : threads);
    pool.for_each(static_cast<int>(runs.size()), [&](int i, int) {
      const auto at = static_cast<std::size_t>(i);
      const ionbelt::CaseRun& run = runs[at];
      ionbelt::CaseSummary s{&run, {}, std::nullopt, false};
      if (run.outcome == ionbelt::CaseOutcome::Ran) {
        s.extremes = ionbelt::check_limits(run, limits);
        if (clearance) {
          s.clearance_searched = true;
          s.clearance_m = ionbelt::find_clearance(run, limits, per_case);
        }
      }
      summaries[at] = s;
    });
  }
  bool exceeded = false;
  for (const ionbelt::CaseSummary& s : summaries) {
    exceeded = exceeded || (s.run->outcome == ionbelt::CaseOutcome::Ran && !s.extremes.holds());
  }
  ionbelt::write_summary(summaries, std::cout);

  if (runs.size() == 1 && runs[0].outcome == ionbelt::CaseOutcome::Ran) {
    const ionbelt::CaseRun& run = runs[0];
    bool written = true;
    if (!csv_path.empty()) {
      written &= write_file(csv_path, [&](std::ostream& f) { ionbelt::write_csv(run, f); });
    }
    if (!json_path.empty()) {
      written &= write_file(json_path, [&](std::ostream& f) { ionbelt::write_json(run, f); });
    }
    if (!svg_path.empty()) {
      written &= write_file(svg_path, [&](std::ostream& f) {
        f << ionbelt::render_svg(ionbelt::profile_plot(run, limits));
      });
    }
    if (!written) {
      status = kExitFailure;
    }
  }
  if (status == kExitOk && exceeded) {
    status = kExitLimitExceeded;
  }
  return status;
}
