// A design study over one parameter; see sweep.h.
#include "profile/sweep.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "input/free_form.h"
#include "parallel/thread_pool.h"

namespace ionbelt {
namespace {

// Recomputes one case with a single parameter set to a series of values and reports the outcomes
// as a text table, CSV or plot. parse_sweep fills a SweepSpec from the user's text, sweep_values
// expands it into numbers, and run_sweep_values computes each number on a thread pool, giving one
// SweepRow per value in the order listed. The writers and sweep_plot work from those finished rows
// plus the base case. The parameter's name picks both the field that is edited and the unit shown.
const char* const kNames[] = {"raise", "kv", "onset", "onset+", "onset-", "mobility", "spread"};

// Starts from the edit already in the base case, so its other changes stay in force and only the
// named one is replaced.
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
    // Every name not matched above ends up here, so a name added to kNames needs its own branch.
    edit.spread = value;
  }
  return edit;
}

// Nine significant digits hide the rounding dust of a stepped value: 0.30000000000000004 comes out
// as 0.3.
std::string g(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::string fixed(double v, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
  return text;
}

}  // namespace

std::string parse_sweep(const std::string& text, SweepSpec& spec) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) {
    return "needs NAME=FROM:TO:STEP, not " + text;
  }
  spec.name = text.substr(0, eq);
  if (!sweep_name_known(spec.name)) {
    return "NAME is one of raise, kv, onset, onset+, onset-, mobility, spread, not " + spec.name;
  }
  double* values[] = {&spec.from, &spec.to, &spec.step};
  std::size_t start = eq + 1;
  for (int i = 0; i < 3; ++i) {
    // The first two numbers end at a colon and the third takes all the remaining text, so a
    // surplus ":4" becomes part of STEP's text.
    const std::size_t end = i < 2 ? text.find(':', start) : text.size();
    const std::string number =
        end == std::string::npos ? std::string() : text.substr(start, end - start);
    if (!is_number_text(number)) {
      return "needs NAME=FROM:TO:STEP, three numbers, not " + text;
    }
    *values[i] = std::strtod(number.c_str(), nullptr);
    start = end + 1;
  }
  // strtod turns a well-formed but huge number such as 1e999 into infinity, which would break the
  // arithmetic below.
  if (!std::isfinite(spec.from) || !std::isfinite(spec.to) || !std::isfinite(spec.step)) {
    return "FROM, TO and STEP must be finite";
  }
  // The signs must agree: 10:5:-1 passes and 10:5:1 does not. With FROM equal to TO the step is
  // ignored, even a zero one.
  if (spec.to != spec.from && (spec.step == 0.0 || (spec.to > spec.from) != (spec.step > 0.0))) {
    return "STEP must lead from FROM to TO";
  }
  // The list holds one value more than the whole steps in the range, so a quotient equal to the
  // limit is already too many.
  if (spec.to != spec.from &&
      (spec.to - spec.from) / spec.step >= static_cast<double>(kMaxSweepValues)) {
    return "more than " + std::to_string(kMaxSweepValues) + " values";
  }
  return "";
}

std::vector<double> sweep_values(const SweepSpec& spec) {
  std::vector<double> values;
  if (spec.to == spec.from) {
    return {spec.from};
  }
  // The 1e-9 rescues a TO that rounding puts just out of reach: for 0:0.3:0.1 the quotient is
  // 2.9999999999999996, which must count as 3 steps and so 4 values. A TO off the grid is left
  // out: 0:1:0.3 ends at 0.9.
  const double count = std::floor((spec.to - spec.from) / spec.step + 1e-9) + 1.0;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    // Multiplying from FROM each time keeps rounding errors from adding up along the list.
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
                                int threads) {
  return run_sweep_values(base, spec.name, sweep_values(spec), limits, threads);
}

CaseRun swept_run(const CaseRun& base, const std::string& name, double value) {
  CaseRun run = base;
  // The pool in run_sweep_values already spreads the values over threads, so each run keeps to
  // one.
  run.settings.threads = Threads(1);
  compute_edited(run, edit_for(base, name, value));
  return run;
}

std::vector<SweepRow> run_sweep_values(const CaseRun& base, const std::string& name,
                                       const std::vector<double>& values, const Limits& limits,
                                       int threads) {
  // Sized before the pool starts: each task writes only to its own slot, so no lock is needed and
  // the order does not depend on which run finishes first.
  std::vector<SweepRow> rows(values.size());
  ThreadPool pool(threads);
  pool.for_each(static_cast<int>(values.size()), [&](int i, int) {
    const auto at = static_cast<std::size_t>(i);
    const CaseRun run = swept_run(base, name, values[at]);
    rows[at].value = values[at];
    rows[at].extremes = check_limits(run, limits);
    rows[at].edge = check_edge(run, limits);
  });
  return rows;
}

bool sweep_name_known(const std::string& name) {
  for (const char* known : kNames) {
    if (name == known) {
      return true;
    }
  }
  return false;
}

void write_sweep_table(const CaseRun& base, const SweepSpec& spec,
                       const std::vector<SweepRow>& rows, std::ostream& out) {
  const std::string unit = sweep_unit(spec, base.read);
  const std::string x_unit = case_unit(base.read);
  const bool edge = base.settings.row_edge.has_value();
  out << base.path << ": sweep of " << spec.name << " [" << unit << "]\n";
  out << "     value  max|EENH| kV/m      at x  max|CURG| nA/m2      at x";
  if (edge) {
    out << "  edge|EENH|  edge|CURG|";
  }
  out << "  field     current   no result\n";
  for (const SweepRow& r : rows) {
    const Extremes& e = r.extremes;
    out << fixed(r.value, 10, 3);
    if (e.any_result) {
      // A one-letter unit gets a trailing space to fill the same two columns as a two-letter one.
      out << fixed(e.field, 16, 2) << fixed(e.field_x, 8, 2) << ' ' << x_unit
          << (x_unit.size() < 2 ? " " : "") << fixed(e.current, 17, 2) << fixed(e.current_x, 8, 2)
          << ' ' << x_unit << (x_unit.size() < 2 ? " " : "");
    } else {
      // Padded to the widths of the branch above: 16 + 11 = 27 characters for the field and 17 +
      // 11 = 28 for the current.
      out << "       no result" << std::string(11, ' ') << "        no result"
          << std::string(11, ' ');
    }
    if (edge) {
      const auto value = [&](double v) {
        return r.edge.any_result ? fixed(v, 12, 2) : "           -";
      };
      out << value(r.edge.field) << value(r.edge.current);
    }
    // Verdict names must stay within 10 characters, because the padding count is unsigned and
    // cannot go below zero.
    out << "  " << verdict_name(e.field_verdict)
        << std::string(10 - std::string(verdict_name(e.field_verdict)).size(), ' ')
        << verdict_name(e.current_verdict)
        << std::string(10 - std::string(verdict_name(e.current_verdict)).size(), ' ')
        << e.without_result() << '\n';
  }
}

void write_sweep_csv(const CaseRun& base, const SweepSpec& spec, const std::vector<SweepRow>& rows,
                     std::ostream& csv) {
  const std::string x_unit = case_unit(base.read);
  csv << spec.name << " [" << sweep_unit(spec, base.read) << "],max |EENH| [kV/m],at x [" << x_unit
      << "],max |CURG| [nA/m2],at x [" << x_unit << "],edge |EENH| [kV/m],"
      << "edge |CURG| [nA/m2],field verdict,current verdict,edge field verdict,"
      << "edge current verdict,step limit,unconverged,not finite\n";
  // A missing number leaves its cell empty but keeps its comma, so rows always match the 14
  // headings, with or without a row edge.
  const auto opt = [](bool has, double v) { return has ? g(v) : std::string(); };
  for (const SweepRow& r : rows) {
    const Extremes& e = r.extremes;
    csv << g(r.value) << ',' << opt(e.any_result, e.field) << ',' << opt(e.any_result, e.field_x)
        << ',' << opt(e.any_result, e.current) << ',' << opt(e.any_result, e.current_x) << ','
        << opt(r.edge.any_result, r.edge.field) << ',' << opt(r.edge.any_result, r.edge.current)
        << ',' << verdict_name(e.field_verdict) << ',' << verdict_name(e.current_verdict) << ','
        << verdict_name(r.edge.field_verdict) << ',' << verdict_name(r.edge.current_verdict) << ','
        << e.step_limited << ',' << e.unconverged << ',' << e.not_finite << '\n';
  }
}

ProfilePlot sweep_plot(const CaseRun& base, const SweepSpec& spec,
                       const std::vector<SweepRow>& rows, const Limits& limits) {
  // NaN stands in for a missing value so that every series stays as long as plot.x.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const AREA& a = base.read;
  ProfilePlot plot;
  plot.title = a.TITLE(1).trimmed();
  plot.subtitle = "Sweep of " + spec.name;
  plot.x_unit = sweep_unit(spec, a);
  plot.x_label = spec.name;
  plot.eenh_label = "Largest field";
  plot.enom_label = base.settings.row_edge ? "Field at the row edge" : "";
  plot.magnitudes = true;
  for (const SweepRow& r : rows) {
    plot.x.push_back(r.value);
    plot.eenh.push_back(r.extremes.any_result ? r.extremes.field : kNaN);
    plot.curg.push_back(r.extremes.any_result ? r.extremes.current : kNaN);
    plot.enom.push_back(r.edge.any_result ? r.edge.field : kNaN);
    // Tested apart from any_result: a value can have a largest field and still be listed here
    // because some results are missing.
    if (r.extremes.without_result() > 0) {
      plot.missing_x.push_back(r.value);
    }
  }
  plot.max_field = limits.max_field;
  plot.max_current = limits.max_current;
  return plot;
}

}  // namespace ionbelt
