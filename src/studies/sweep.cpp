// A design study over one parameter; see sweep.h.
#include "studies/sweep.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "checks/case_geometry.h"
#include "checks/option_checks.h"
#include "input/case_reader.h"
#include "input/free_form.h"
#include "parallel/thread_pool.h"

namespace ionbelt {
namespace {

// Runs a case again for a series of values of one parameter and judges each run against the
// limits. parse_sweep turns the command-line text into a SweepSpec, sweep_values expands it, and
// run_sweep_values computes the values in parallel through swept_run or swept_accuracy. Names and
// values should pass sweep_name_known and check_sweep beforehand, as the run functions do not test
// them again.
const char* const kNames[] = {"raise", "kv", "onset", "onset+", "onset-", "mobility", "spread"};

// Starts from the base run's own edit, so its other changes stay in force and the swept one is
// replaced.
CaseEdit edit_for(const CaseRun& base, const std::string& name, double value) {
  CaseEdit edit = base.base;
  if (name == "raise") {
    edit.raise = value;
  } else if (name == "kv") {
    edit.kv_factor = value;
  } else if (name == "onset") {
    edit.onset_pos = edit.onset_neg = value;
  } else if (name == "onset+") {
    edit.onset_pos = value;
  } else if (name == "onset-") {
    edit.onset_neg = value;
  } else if (name == "mobility") {
    edit.mobility_factor = value;
  } else {
    // An unknown name would land here as a spread, so the name must be checked before.
    edit.spread = value;
  }
  return edit;
}

}  // namespace

// The text raise=0:6:1.5 gives the name raise and the numbers 0, 6 and 1.5, hence five values. On
// a problem, spec may already be partly filled.
std::string parse_sweep(const std::string& text, SweepSpec& spec) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) {
    return "--sweep: needs NAME=FROM:TO:STEP, not " + text_given(text);
  }
  spec.name = text.substr(0, eq);
  if (!sweep_name_known(spec.name)) {
    return "--sweep: NAME is one of raise, kv, onset, onset+, onset-, mobility, spread, not " +
           text_given(spec.name);
  }
  double* values[] = {&spec.from, &spec.to, &spec.step};
  std::size_t start = eq + 1;
  for (int i = 0; i < 3; ++i) {
    // The third number takes the rest of the text, so a surplus colon stays in it and is put to
    // is_number_text.
    const std::size_t end = i < 2 ? text.find(':', start) : text.size();
    const std::string number =
        end == std::string::npos ? std::string() : text.substr(start, end - start);
    if (!is_number_text(number)) {
      return "--sweep: needs NAME=FROM:TO:STEP, three numbers, not " + text;
    }
    *values[i] = std::strtod(number.c_str(), nullptr);
    start = end + 1;
  }
  // strtod turns a number too large for a double, such as 1e999, into infinity.
  if (!std::isfinite(spec.from) || !std::isfinite(spec.to) || !std::isfinite(spec.step)) {
    return "--sweep: FROM, TO and STEP must be finite";
  }
  // From 10 down to 4 the step must be negative. With FROM equal to TO the step is not used and
  // may be zero.
  if (spec.to != spec.from && (spec.step == 0.0 || (spec.to > spec.from) != (spec.step > 0.0))) {
    return "--sweep: STEP must lead from FROM to TO";
  }
  // The count of sweep_values, checked before any value is made.
  const double count =
      spec.to == spec.from ? 1.0 : std::floor((spec.to - spec.from) / spec.step + 1e-9) + 1.0;
  return check_sweep_count("--sweep " + spec.name, count);
}

std::string check_sweep_count(const std::string& option, double count) {
  // The count comes as a double, so a huge or infinite one can be refused before it is converted
  // to an int.
  if (count <= static_cast<double>(kMaxSweepValues)) {
    return "";
  }
  return option + " gives more than " + std::to_string(kMaxSweepValues) + " values";
}

std::vector<double> sweep_values(const SweepSpec& spec) {
  std::vector<double> values;
  if (spec.to == spec.from) {
    return {spec.from};
  }
  // The small addition makes up for rounding: 0.3 / 0.1 gives slightly less than 3 in double, and
  // without it a sweep from 0 to 0.3 by 0.1 would lose its last value. parse_sweep uses the same
  // expression, and the two must agree.
  const double count = std::floor((spec.to - spec.from) / spec.step + 1e-9) + 1.0;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    // Multiplying from FROM keeps rounding errors from adding up as repeated addition would.
    values.push_back(spec.from + i * spec.step);
  }
  return values;
}

std::string sweep_unit(const SweepSpec& spec, const AREA& read) {
  if (spec.name == "raise") {
    return case_unit(read);
  }
  return spec.name.rfind("onset", 0) == 0 ? "kV/cm" : "x";
}

std::vector<SweepRow> run_sweep(const CaseRun& base, const SweepSpec& spec, const Limits& limits,
                                int threads, std::optional<double> accuracy) {
  return run_sweep_values(base, spec.name, sweep_values(spec), limits, threads, accuracy);
}

CaseRun swept_run(const CaseRun& base, const std::string& name, double value) {
  CaseRun run = base;
  // The pool already spreads the values over threads, so a single run takes one.
  run.settings.threads = Threads(1);
  compute_edited(run, edit_for(base, name, value));
  return run;
}

Accuracy swept_accuracy(const CaseRun& base, const std::string& name, double value, double pct) {
  CaseRun run = base;
  run.settings.threads = Threads(1);
  run.edit = edit_for(base, name, value);  // run_accuracy computes from this edit
  return run_accuracy(run, pct);
}

std::vector<SweepRow> run_sweep_values(const CaseRun& base, const std::string& name,
                                       const std::vector<double>& values, const Limits& limits,
                                       int threads, std::optional<double> accuracy) {
  // Sized in advance so that each task writes its own row without a lock, and the rows keep the
  // order of the values whichever finishes first.
  std::vector<SweepRow> rows(values.size());
  ThreadPool pool(threads);
  pool.for_each(static_cast<int>(values.size()), [&](int i, int) {
    const auto at = static_cast<std::size_t>(i);
    CaseRun run;
    if (accuracy) {
      rows[at].accuracy = swept_accuracy(base, name, values[at], *accuracy);
      run = std::move(rows[at].accuracy->run);
      // The full run is needed just for the limit checks below; emptying it here keeps the rows
      // from holding a whole run per value.
      rows[at].accuracy->run = CaseRun();
    } else {
      run = swept_run(base, name, values[at]);
    }
    rows[at].value = values[at];
    rows[at].extremes = check_limits(run, limits);
    rows[at].edge = check_edge(run, limits);
  });
  return rows;
}

// Tries the values in order and stops at the first problem, applying the edit to the input data
// without computing a run.
std::string check_sweep(const CaseRun& base, const std::string& name,
                        const std::vector<double>& values, Surface surface) {
  const std::string option = (surface == Surface::CommandLine ? "--sweep " : "sweep ") + name;
  const std::string count = check_sweep_count(option, static_cast<double>(values.size()));
  if (!count.empty()) {
    return count;
  }
  for (const double value : values) {
    std::string problem;
    // The prefix test covers onset, onset+ and onset-.
    if (name.rfind("onset", 0) == 0) {
      problem = check_onset_gradient(option, value);
    } else if (name == "mobility") {
      problem = check_factor(option, value);
    } else {
      problem = check_finite(option, value);
    }
    if (!problem.empty()) {
      return problem;
    }
    const AREA edited = apply_edit(base.read, edit_for(base, name, value));
    const std::vector<CaseMessage> refused = check_bundles(edited);
    std::vector<std::string> geometry;
    // Geometry is examined only for bundles that check_bundles accepts.
    if (refused.empty()) {
      geometry = geometry_problems(edited);
      // The bundles only: a sweep moves no ground point.
      for (std::string& problem : extent_problems(edited, {}, kMaxExtent)) {
        geometry.push_back(std::move(problem));
      }
    }
    const std::string first = !refused.empty()    ? refused.front().text
                              : !geometry.empty() ? geometry.front()
                                                  : std::string();
    if (!first.empty()) {
      // Names the value at fault, in the form --sweep raise=VALUE followed by the problem.
      return option + "=" + value_text(value) + ": " + first;
    }
  }
  return "";
}

bool sweep_name_known(const std::string& name) {
  for (const char* known : kNames) {
    if (name == known) {
      return true;
    }
  }
  return false;
}

}  // namespace ionbelt
