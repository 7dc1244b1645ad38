// The companion tool as a library call; see profile_run.h.
#include "apps/profile/profile_run.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>

#include "checks/option_checks.h"
#include "exports/csv_export.h"
#include "exports/json_export.h"
#include "exports/output_files.h"
#include "exports/profile_plot.h"
#include "exports/summary.h"
#include "exports/sweep_export.h"
#include "input/free_form.h"
#include "model/exit_status.h"
#include "parallel/thread_pool.h"
#include "studies/accuracy.h"
#include "studies/clearance.h"
#include "studies/corona_effects.h"
#include "studies/run_checks.h"

namespace ionbelt {
namespace {

// The output files asked for.
std::vector<Output> outputs_of(const ProfileOptions& o) {
  std::vector<Output> outputs;
  // The pairs hold addresses, so no path is copied just to be tested: *path is the optional,
  // **path its text. An empty result means that no export was asked for.
  for (const auto& [name, path] :
       {std::pair{"--csv", &o.csv}, std::pair{"--json", &o.json}, std::pair{"--svg", &o.svg}}) {
    if (*path) {
      outputs.push_back({name, **path});
    }
  }
  return outputs;
}

// The usage errors that the command line parser cannot see; "" when none.
std::string usage_error(const ProfileOptions& o) {
  // The command line already insists on a CASE; this answers any other caller, and the code below
  // relies on it when it reads runs[0].
  if (o.cases.empty()) {
    return "no case file given";
  }
  const std::vector<Output> outputs = outputs_of(o);
  if (!outputs.empty() && o.cases.size() != 1) {
    return "--csv, --json and --svg take exactly one CASE";
  }
  const std::string output = output_problem(outputs, o.cases);
  if (!output.empty()) {
    return output;
  }
  // The search looks for the raise at which the limits hold, so without one there would be nothing
  // to search for. Any one of the four is enough.
  if (o.clearance && !o.limits.max_field && !o.limits.max_current && !o.limits.max_noise &&
      !o.limits.max_ri) {
    return "--clearance needs a limit: --max-field, --max-current, --max-noise or --max-ri";
  }
  if (o.clearance && o.sweep) {
    return "--clearance and --sweep are one study each: give one of them";
  }
  // run_profile keeps the accuracy result in one pointer that is set from inside the thread pool.
  // Several cases at once would overwrite it, and the summaries would point to a freed result.
  if ((o.sweep || o.accuracy) && o.cases.size() != 1) {
    return "--sweep and --accuracy take exactly one CASE";
  }
  return check_run_options(o.settings, o.limits, o.accuracy, Surface::CommandLine);
}

}  // namespace

// Computes all cases first, then reports in the order given, then runs the sweep and writes the
// exports. The status keeps the gravest outcome: fatal before refused, refused before a limit that
// fails.
int run_profile(const ProfileOptions& options, std::ostream& out, std::ostream& err) {
  const std::string problem = usage_error(options);
  if (!problem.empty()) {
    err << "ionbelt-profile: " << problem << '\n';
    return kExitFatal;
  }
  // Several cases run side by side, each on one thread; a single case spreads
  // its flux lines (and its clearance trials') over the threads instead.
  const std::size_t count = options.cases.size();
  // Taken before the settings are narrowed for several cases, because the pool and the sweep need
  // the full count.
  const int threads = options.settings.threads.count;
  RunSettings settings = options.settings;
  if (count > 1) {
    settings.threads = Threads(1, false);
  }
  // Sized once and never grown: the workers fill their own index without a lock, and the summaries
  // keep pointers into runs. A null entry in clearances means that no clearance was searched.
  std::vector<CaseRun> runs(count);
  std::vector<std::unique_ptr<Clearance>> clearances(count);
  std::vector<CaseSummary> summaries(count);
  std::unique_ptr<Accuracy> accuracy;  // of the one case, when asked
  {
    // With 8 threads, three cases get a pool of 8 and one thread each, while a single case gets a
    // pool of 1 and uses the 8 itself, so the two levels never multiply.
    ThreadPool pool(count > 1 ? threads : 1);
    pool.for_each(static_cast<int>(count), [&](int i, int) {
      const auto at = static_cast<std::size_t>(i);
      runs[at] = run_case_file(options.cases[at], settings);
      // Comes before the limits and the clearance so that both judge the refined run, which
      // replaces the first one. The outcome is therefore tested again below.
      if (options.accuracy && runs[at].outcome == CaseOutcome::Ran) {
        accuracy = std::make_unique<Accuracy>(run_accuracy(runs[at], *options.accuracy));
        runs[at] = accuracy->run;
        summaries[at].accuracy = accuracy.get();
      }
      // Set for refused and unreadable cases too, since the loop over the summaries reads
      // s.run->outcome without a null test.
      summaries[at].run = &runs[at];
      if (runs[at].outcome == CaseOutcome::Ran) {
        summaries[at].extremes = check_limits(runs[at], options.limits);
        summaries[at].edge = check_edge(runs[at], options.limits);
        if (options.clearance) {
          clearances[at] = std::make_unique<Clearance>(
              find_clearance(runs[at], options.limits, options.accuracy));
          summaries[at].clearance = clearances[at].get();
        }
      }
    });
  }

  // The progress line goes before anything else is written.
  const auto clear_progress = [&settings] {
    // Null when standard error is no terminal. Used once after the cases and again after the
    // sweep, before its table.
    if (settings.progress != nullptr) {
      settings.progress->clear();
    }
  };
  clear_progress();

  // Every value of a sweep is checked, and every case it makes, before any
  // of them is computed.
  if (options.sweep && runs[0].outcome == CaseOutcome::Ran) {
    const std::string problem = check_sweep(runs[0], options.sweep->name,
                                            sweep_values(*options.sweep), Surface::CommandLine);
    if (!problem.empty()) {
      err << "ionbelt-profile: " << problem << '\n';
      return kExitFatal;
    }
  }

  int status = kExitRan;
  bool limits_fail = false;
  for (const CaseRun& run : runs) {
    for (const std::string& message : run.messages) {
      err << run.path << ": " << message << '\n';
    }
    if (run.outcome == CaseOutcome::Unreadable) {
      err << "ionbelt-profile: cannot read the case file " << run.path << '\n';
      // Fatal sticks: refused, unreadable, refused gives kExitRefused, then kExitFatal, and the
      // last case leaves it there.
      status = kExitFatal;
    } else if (run.outcome == CaseOutcome::Refused && status != kExitFatal) {
      status = kExitRefused;
    }
  }
  for (const CaseSummary& s : summaries) {
    // Kept apart from the status until the end, because a failed limit counts only if nothing
    // worse happened. The outcome is tested first, as the extremes and edge are filled only for
    // cases that ran.
    limits_fail = limits_fail ||
                  (s.run->outcome == CaseOutcome::Ran && (!s.extremes.holds() || !s.edge.holds()));
  }
  const std::vector<Output> outputs = outputs_of(options);
  // An export sent to standard output must have that stream to itself, or the table would be mixed
  // into the CSV, JSON or SVG.
  std::ostream& table = any_to_standard_output(outputs) ? err : out;
  write_summary(summaries, table);

  std::vector<SweepRow> sweep;
  if (options.sweep && runs[0].outcome == CaseOutcome::Ran) {
    sweep = run_sweep(runs[0], *options.sweep, options.limits, threads, options.accuracy);
    clear_progress();
    write_sweep_table(runs[0], *options.sweep, sweep, table);
  }

  if (count == 1 && runs[0].outcome == CaseOutcome::Ran) {
    const Clearance* clearance = clearances[0].get();
    // After a clearance search the CSV and the plot show the raised case, while the JSON gets the
    // case as run plus the clearance. usage_error rules out a sweep beside a clearance, so shown
    // and spec do not compete.
    const CaseRun& shown = clearance != nullptr ? clearance->raised : runs[0];
    bool written = true;
    const SweepSpec* spec = options.sweep ? &*options.sweep : nullptr;
    const auto write = [&](const std::optional<std::string>& path, const char* option,
                           const std::function<void(std::ostream&)>& what) {
      if (path) {
        // &= does not short-circuit: after one export fails the others are still attempted, and a
        // single failure is enough for kExitFatal.
        written &= write_output({option, *path}, "ionbelt-profile", out, err, what);
      }
    };
    write(options.csv, "--csv", [&](std::ostream& f) {
      if (spec != nullptr) {
        write_sweep_csv(runs[0], *spec, sweep, f);
      } else {
        write_csv(shown, f);
      }
    });
    write(options.json, "--json", [&](std::ostream& f) {
      write_json(runs[0], options.limits, {clearance, accuracy.get(), spec, &sweep}, f);
    });
    write(options.svg, "--svg", [&](std::ostream& f) {
      f << render_svg(spec != nullptr ? sweep_plot(runs[0], *spec, sweep, options.limits)
                                      : profile_plot(shown, options.limits));
    });
    if (!written) {
      status = kExitFatal;
    }
  }
  // A refused case next to one over its limits thus returns kExitRefused, not kExitLimits.
  if (status == kExitRan && limits_fail) {
    status = kExitLimits;
  }
  return status;
}

// Looks the name up table by table and returns "" once the value is stored, or else the message to
// show. Names include their dashes.
std::string read_profile_option(const std::string& name, const std::string& text,
                                ProfileOptions& o) {
  RunSettings& s = o.settings;
  Weather& w = s.weather;
  CoronaSettings& c = s.corona;
  // Numbers that are absent unless given, and numbers with a default.
  const std::pair<const char*, std::optional<double>*> optional_numbers[] = {
      {"--max-field", &o.limits.max_field}, {"--max-current", &o.limits.max_current},
      {"--max-noise", &o.limits.max_noise}, {"--max-ri", &o.limits.max_ri},
      {"--row-edge", &s.row_edge},          {"--air-density", &w.air_density},
      {"--altitude", &w.altitude},          {"--accuracy", &o.accuracy}};
  const std::pair<const char*, double*> numbers[] = {
      {"--receiver-height", &c.noise.receiver_height},
      {"--antenna-height", &c.interference.antenna_height},
      {"--frequency", &c.interference.frequency}};
  double value = 0.0;
  for (const auto& [option, target] : optional_numbers) {
    if (name == option) {
      // Read into the local value first, so a refused text leaves the option as it was.
      const std::string problem = read_number(name, text, value);
      if (problem.empty()) {
        *target = value;
      }
      return problem;
    }
  }
  for (const auto& [option, target] : numbers) {
    if (name == option) {
      const std::string problem = read_number(name, text, value);
      if (problem.empty()) {
        *target = value;
      }
      return problem;
    }
  }
  if (name == "--max-steps") {
    // Narrowed to int only once the check accepts it.
    std::string problem = read_number(name, text, value);
    if (problem.empty()) {
      problem = check_max_steps(name, value);
    }
    // Converting a double beyond int's range is undefined in C++, so the cast depends on the check
    // having bounded the value.
    if (problem.empty()) {
      s.max_steps = static_cast<int>(value);
    }
    return problem;
  }
  if (name == "--ground") {
    GroundSpec spec;
    const std::string problem = read_ground(name, text, spec);
    if (problem.empty()) {
      s.ground = spec;
    }
    return problem;
  }
  if (name == "--sweep") {
    // Parsed into a local: o.sweep being set is what switches run_profile to its sweep branches,
    // so it must not hold a half-read one.
    SweepSpec spec;
    const std::string problem = parse_sweep(text, spec);
    if (problem.empty()) {
      o.sweep = spec;
    }
    return problem;
  }
  if (name == "--onset") {
    // Can write straight into the settings because parse_pair touches neither side unless the
    // whole text is accepted.
    return parse_pair(text, w.onset_pos, w.onset_neg)
               ? ""
               : name + ": needs POS or POS,NEG in kV/cm, not " + text_given(text);
  }
  if (name == "--peek") {
    return parse_pair(text, w.peek_pos, w.peek_neg)
               ? ""
               : name + ": needs M or M,M_NEG, not " + text_given(text);
  }
  // The pairs must be of one type to share the list, so a further choose function needs the same
  // signature.
  for (const auto& [option, choose] :
       {std::pair{"--noise-formula", &choose_noise_formula},
        std::pair{"--ri-formula", &choose_interference_formula},
        std::pair{"--season", &choose_season}, std::pair{"--weather", &choose_weather}}) {
    if (name == option) {
      return choose(name, text, c);
    }
  }
  // Paths are stored unchecked; usage_error judges them later, together with each other and the
  // case files.
  for (const auto& [option, path] :
       {std::pair{"--csv", &o.csv}, std::pair{"--json", &o.json}, std::pair{"--svg", &o.svg}}) {
    if (name == option) {
      *path = text;
      return "";
    }
  }
  return "no option " + name;
}

std::string read_ground(const std::string& name, const std::string& text, GroundSpec& spec) {
  return parse_ground(text, spec)
             ? ""
             : name + ": needs FROM:TO:STEP, three numbers, not " + text_given(text);
}

// "-100:100:5" splits at the colons at 4 and 8, and the third part runs to the end. A fourth part
// would stay in it, as "3:4" in "1:2:3:4", and has to pass as one number. The spec is written only
// after all three are read; the sign and size of the step are not checked here.
bool parse_ground(const std::string& text, GroundSpec& spec) {
  std::vector<float> values;
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t end = i < 2 ? text.find(':', start) : text.size();
    if (end == std::string::npos) {
      return false;
    }
    const std::string number = text.substr(start, end - start);
    // Has to come before strtof, which by itself would read "25abc" as 25 and give 0 for an empty
    // part.
    if (!is_number_text(number)) {
      return false;
    }
    values.push_back(std::strtof(number.c_str(), nullptr));
    start = end + 1;
  }
  spec = {values[0], values[1], values[2]};
  return true;
}

// "25" gives both polarities 25, "25,30" gives 25 and 30, and ",18" leaves the first empty and
// sets the second to 18. A lone comma or an empty text is refused.
bool parse_pair(const std::string& text, std::optional<double>& first,
                std::optional<double>& second) {
  const std::size_t comma = text.find(',');
  const std::string a = text.substr(0, comma);
  const std::string b = comma == std::string::npos ? a : text.substr(comma + 1);
  // One side may be empty (",B" or "A,"): that polarity keeps the case's value.
  if ((a.empty() && b.empty()) || (!a.empty() && !is_number_text(a)) ||
      (!b.empty() && !is_number_text(b))) {
    return false;
  }
  // An empty side is assigned too, so it clears a value left from an earlier reading.
  first = a.empty() ? std::nullopt : std::optional<double>(std::strtod(a.c_str(), nullptr));
  second = b.empty() ? std::nullopt : std::optional<double>(std::strtod(b.c_str(), nullptr));
  return true;
}

}  // namespace ionbelt
