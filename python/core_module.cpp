// The Python module ionbelt._core: the companion library's entry points for
// the Python package, on plain data. A case crosses as its values (CaseValues:
// titles and names as bytes, numbers as the case file gives them, in its own
// units) and is checked by the reader's own checks; keyword options cross as a
// dict of numbers and are checked by the shared option checks, so a refusal
// has the words of the command line. Results come back as dicts of lists of
// the stored single-precision values, one list per result column declared in
// point_columns(); the Python layer turns them into numpy arrays. Nothing here
// decides anything: it converts, calls the library with the GIL released, and
// raises what the library refuses (ValueError for an option, RefusedCase with
// the messages for a case).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "checks/option_checks.h"
#include "input/case_reader.h"
#include "model/case_text.h"
#include "parallel/thread_pool.h"
#include "studies/accuracy.h"
#include "studies/case_run.h"
#include "studies/clearance.h"
#include "studies/design_check.h"
#include "studies/point_columns.h"
#include "studies/run_checks.h"
#include "studies/sweep.h"

namespace py = pybind11;

namespace ionbelt {
namespace {

// A refused case: the messages the companion prints for it, in order.
struct Refused {
  std::vector<std::string> messages;
};

// Text of a case (a title, a name, a message quoting them) as Python text:
// its bytes as UTF-8 when they are valid UTF-8, else as Latin-1, as every
// output of the companions takes them (model/case_text.h).
py::str case_str(const std::string& bytes) { return py::str(case_text(bytes)); }

template <class T>
std::optional<T> optional_item(const py::dict& d, const char* key) {
  if (!d.contains(key) || d[key].is_none()) {
    return std::nullopt;
  }
  return d[key].cast<T>();
}

// ---- a case as values ------------------------------------------------------

// The values dict of the Python layer (ionbelt.case.Case._values).
CaseValues case_values(const py::dict& d) {
  CaseValues v;
  const auto titles = d["titles"].cast<std::vector<std::string>>();
  v.titles[0] = titles.at(0);
  v.titles[1] = titles.at(1);
  v.IUNIT = d["IUNIT"].cast<int>();
  v.onset_pos = d["onset_pos"].cast<double>();
  v.mobility_pos = d["mobility_pos"].cast<double>();
  v.onset_neg = d["onset_neg"].cast<double>();
  v.mobility_neg = d["mobility_neg"].cast<double>();
  v.XSTART = d["XSTART"].cast<double>();
  v.XEND = d["XEND"].cast<double>();
  v.XINC = d["XINC"].cast<double>();
  v.STEP = d["STEP"].cast<double>();
  using Row = std::tuple<std::string, double, double, double, double, double, double>;
  for (const Row& b : d["bundles"].cast<std::vector<Row>>()) {
    v.bundles.push_back({std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b),
                         std::get<4>(b), std::get<5>(b), std::get<6>(b)});
  }
  return v;
}

// The reader's verdict as the Python layer builds a Case from it.
py::dict reading_dict(const CaseReading& r) {
  py::dict d;
  d["refused"] = r.IERR != 0;
  py::list messages;
  for (const CaseMessage& m : r.messages) {
    messages.append(case_str(m.text));
  }
  d["messages"] = messages;
  if (r.IERR != 0) {
    return d;
  }
  const AREA& a = r.area;
  d["titles"] = py::make_tuple(case_str(a.TITLE(1).trimmed()), case_str(a.TITLE(2).trimmed()));
  d["units"] = a.IUNIT == 2 ? "metric" : "english";
  d["onset_positive"] = static_cast<double>(r.onset_pos);
  d["mobility_positive"] = static_cast<double>(r.mobility_pos);
  d["onset_negative"] = static_cast<double>(r.onset_neg);
  d["mobility_negative"] = static_cast<double>(r.mobility_neg);
  d["ground"] = std::vector<double>{r.XSTART, r.XEND, r.XINC};
  std::vector<double> positions;
  for (int k = 1; k <= a.NX; ++k) {
    positions.push_back(a.XG(k));
  }
  d["ground_positions"] = positions;
  d["ground_cut"] = r.ground_cut;
  d["increment"] = static_cast<double>(a.STEP);
  py::list bundles;
  for (int i = 1; i <= a.NB; ++i) {
    py::dict b;
    b["name"] = case_str(a.BNAME(i).trimmed());
    b["x"] = static_cast<double>(a.XB(i));
    b["height"] = static_cast<double>(a.YB(i));
    b["subconductors"] = static_cast<double>(a.NCOND(i));
    b["diameter"] = static_cast<double>(a.DIAM(i));
    b["spacing"] = static_cast<double>(a.SPAC(i));
    b["kv"] = static_cast<double>(a.KV(i));
    bundles.append(b);
  }
  d["bundles"] = bundles;
  return d;
}

// The text of a case file, as ionbelt-profile reads it.
py::dict read_text(const std::string& text) {
  std::istringstream in(text);
  return reading_dict(read_case(in));
}

py::dict read_values(const py::dict& values) {
  return reading_dict(read_case_values(case_values(values)));
}

// ---- keyword options -------------------------------------------------------

struct Options {
  RunSettings settings;
  Limits limits;
  std::optional<double> accuracy;
};

// A whole-number option given as a number: narrowed to int only when it is
// one the check can accept, else refused by that check with the number given.
std::optional<int> whole_option(const py::dict& o, const char* key,
                                std::string (*check)(const std::string&, double)) {
  const auto value = optional_item<double>(o, key);
  if (!value) {
    return std::nullopt;
  }
  const double v = *value;
  if (!(std::floor(v) == v && std::fabs(v) <= std::numeric_limits<int>::max())) {
    throw py::value_error(check(option_name(key, Surface::Python), v));
  }
  return static_cast<int>(v);
}

// The keyword options of the Python layer (numbers, a bool, a three-number
// ground row), checked as ionbelt-profile checks its options.
Options options_from(const py::dict& o) {
  Options r;
  RunSettings& s = r.settings;
  s.threads = Threads(whole_option(o, "threads", check_threads).value_or(hardware_threads()));
  s.max_steps = whole_option(o, "max_steps", check_max_steps);
  if (const auto g = optional_item<std::vector<double>>(o, "ground")) {
    s.ground = GroundSpec{store(g->at(0)), store(g->at(1)), store(g->at(2))};
  }
  Weather& w = s.weather;
  w.onset_pos = optional_item<double>(o, "onset_positive");
  w.onset_neg = optional_item<double>(o, "onset_negative");
  w.peek_pos = optional_item<double>(o, "peek_positive");
  w.peek_neg = optional_item<double>(o, "peek_negative");
  w.air_density = optional_item<double>(o, "air_density");
  w.altitude = optional_item<double>(o, "altitude");
  w.saturated = optional_item<bool>(o, "saturated").value_or(false);
  s.row_edge = optional_item<double>(o, "row_edge");
  r.limits = Limits{optional_item<double>(o, "max_field"), optional_item<double>(o, "max_current"),
                    optional_item<double>(o, "max_noise"), optional_item<double>(o, "max_ri")};
  CoronaSettings& c = s.corona;
  for (const auto& [key, choose] :
       {std::pair{"noise_formula", &choose_noise_formula},
        std::pair{"ri_formula", &choose_interference_formula}, std::pair{"season", &choose_season},
        std::pair{"weather", &choose_weather}}) {
    if (const auto text = optional_item<std::string>(o, key)) {
      const std::string problem = choose(key, *text, c);
      if (!problem.empty()) {
        throw py::value_error(problem);
      }
    }
  }
  c.noise.receiver_height =
      optional_item<double>(o, "receiver_height").value_or(c.noise.receiver_height);
  c.interference.antenna_height =
      optional_item<double>(o, "antenna_height").value_or(c.interference.antenna_height);
  c.interference.frequency =
      optional_item<double>(o, "frequency").value_or(c.interference.frequency);
  r.accuracy = optional_item<double>(o, "accuracy");
  const std::string problem = check_run_options(s, r.limits, r.accuracy, Surface::Python);
  if (!problem.empty()) {
    throw py::value_error(problem);
  }
  return r;
}

// ---- runs ------------------------------------------------------------------

void refuse_unless_ran(const CaseRun& run) {
  if (run.outcome != CaseOutcome::Ran) {
    throw Refused{run.messages};
  }
}

// The case ready for a study: read from its values, checked, not computed.
CaseRun prepared(const CaseValues& values, const std::string& name, const RunSettings& settings) {
  return prepare_case_reading(read_case_values(values), name, settings);
}

// One list per result column, and the position and status columns around them.
py::dict points_dict(const std::vector<PointResult>& points,
                     const std::vector<PointStatus>& states) {
  std::vector<double> x, x_m;
  std::vector<std::string> status;
  for (std::size_t i = 0; i < points.size(); ++i) {
    x.push_back(points[i].x);
    x_m.push_back(points[i].x_m);
    status.push_back(status_name(states[i]));
  }
  py::dict d;
  d["x"] = x;
  d["x_m"] = x_m;
  for (const PointColumn& c : point_columns()) {
    if (c.integer) {
      std::vector<long> column;
      for (const PointResult& p : points) {
        column.push_back(c.count(p));
      }
      d[c.python] = column;
    } else {
      std::vector<double> column;
      for (const PointResult& p : points) {
        column.push_back(c.value(p));
      }
      d[c.python] = column;
    }
  }
  d["status"] = status;
  return d;
}

py::dict check_dict(const Extremes& e) {
  py::dict d;
  d["any_result"] = e.any_result;
  d["corona"] = e.bundles_in_corona;
  d["max_field"] = e.any_result ? py::cast(e.field) : py::none();
  d["max_field_x"] = e.any_result ? py::cast(e.field_x) : py::none();
  d["max_current"] = e.any_result ? py::cast(e.current) : py::none();
  d["max_current_x"] = e.any_result ? py::cast(e.current_x) : py::none();
  d["field_verdict"] = verdict_name(e.field_verdict);
  d["current_verdict"] = verdict_name(e.current_verdict);
  d["step_limit"] = e.step_limited;
  d["unconverged"] = e.unconverged;
  d["not_finite"] = e.not_finite;
  d["too_coarse"] = e.too_coarse;
  const auto level = [](double v) { return std::isfinite(v) ? py::cast(v) : py::none(); };
  d["max_noise"] = level(e.noise);
  d["max_noise_x"] = std::isfinite(e.noise) ? py::cast(e.noise_x) : py::none();
  d["ri"] = level(e.ri);
  d["ri_x"] = std::isfinite(e.ri) ? py::cast(e.ri_x) : py::none();
  d["noise_verdict"] = verdict_name(e.noise_verdict);
  d["ri_verdict"] = verdict_name(e.ri_verdict);
  // A level shown outside its formula's valid range: why (None within it),
  // and how many levels behind the check are.
  const auto range = [](bool within, corona::OutOfRange why) {
    return within ? py::none() : py::cast(corona::out_of_range_name(why));
  };
  d["noise_out_of_range"] = range(e.noise_within, e.noise_range);
  d["ri_out_of_range"] = range(e.ri_within, e.ri_range);
  d["noise_out_of_range_points"] = e.noise_out_of_range;
  d["ri_out_of_range_points"] = e.ri_out_of_range;
  return d;
}

// Per level, why it lies outside its formula's valid range ("" within it).
std::vector<std::string> range_names(const std::vector<corona::OutOfRange>& ranges) {
  std::vector<std::string> names;
  for (const corona::OutOfRange r : ranges) {
    names.emplace_back(corona::out_of_range_name(r));
  }
  return names;
}

// Everything the Python Profile holds of a computed run.
py::dict run_dict(const CaseRun& run, const Limits& limits) {
  const Computation& c = run.result;
  py::dict d = points_dict(c.points, point_statuses(run));
  std::vector<double> deq, q, gradient, von;
  for (int i = 1; i <= c.area.NB; ++i) {
    deq.push_back(c.area.DEQ(i));
    q.push_back(c.b.Q(i));
    gradient.push_back(store(surface_gradient_kv_per_cm(run, i)));
    von.push_back(c.VON(i));
  }
  d["bundle_deq"] = deq;
  d["bundle_q"] = q;
  d["bundle_surface_gradient"] = gradient;
  d["bundle_von"] = von;
  const CoronaEffects& effects = run.effects;
  std::vector<double> max_gradient;
  for (const BundleGradients& g : effects.gradients) {
    max_gradient.push_back(D(g.max));
  }
  d["bundle_max_gradient"] = max_gradient;
  d["noise_l50"] = effects.noise_l50;
  d["noise_l5"] = effects.noise_l5;
  d["ri"] = effects.interference;
  d["noise_out_of_range"] = range_names(effects.noise_range);
  d["ri_out_of_range"] = range_names(effects.interference_range);
  py::dict corona;
  const CoronaSettings& cs = run.settings.corona;
  corona["noise_formula"] = noise_formula_name(cs.noise.formula);
  corona["season"] = season_name(cs.noise.season);
  corona["weather"] = weather_name(cs.noise.weather);
  corona["receiver_height"] = cs.noise.receiver_height;
  corona["ri_formula"] = interference_formula_name(cs.interference.formula);
  corona["frequency"] = cs.interference.frequency;
  corona["antenna_height"] = cs.interference.antenna_height;
  corona["reporting_x_m"] =
      std::isfinite(effects.reporting.x) ? py::cast(effects.reporting.x) : py::none();
  corona["reporting_ri"] =
      std::isfinite(effects.reporting.level) ? py::cast(effects.reporting.level) : py::none();
  corona["reporting_out_of_range"] =
      effects.reporting_range == corona::OutOfRange::None
          ? py::none()
          : py::cast(corona::out_of_range_name(effects.reporting_range));
  corona["unavailable"] = effects.unavailable.empty() ? py::none() : py::cast(effects.unavailable);
  d["corona"] = corona;
  d["error_pct"] = run.error_pct;
  d["onset_positive"] = static_cast<double>(store(D(c.area.EONP) / 1000.0));
  d["onset_negative"] = static_cast<double>(store(D(c.area.EONN) / 1000.0));
  d["increment"] = static_cast<double>(c.area.STEP);
  d["max_steps"] = run.max_steps;
  d["raise_m"] = run.raise_m;
  d["ground_cut"] = run.ground_cut;
  py::list messages;
  for (const std::string& m : run.messages) {
    messages.append(case_str(m));
  }
  d["messages"] = messages;
  d["notes"] = run.notes;
  d["check"] = check_dict(check_limits(run, limits));
  py::dict given;
  given["max_field"] = limits.max_field ? py::cast(*limits.max_field) : py::none();
  given["max_current"] = limits.max_current ? py::cast(*limits.max_current) : py::none();
  given["max_noise"] = limits.max_noise ? py::cast(*limits.max_noise) : py::none();
  given["max_ri"] = limits.max_ri ? py::cast(*limits.max_ri) : py::none();
  d["limits"] = given;
  if (!run.edge.empty()) {
    d["row_edge"] = points_dict(run.edge, point_statuses(run, run.edge));
    d["row_edge_check"] = check_dict(check_edge(run, limits));
    d["row_edge"]["noise_l50"] = effects.edge_noise_l50;
    d["row_edge"]["ri"] = effects.edge_interference;
    d["row_edge"]["noise_out_of_range"] = range_names(effects.edge_noise_range);
    d["row_edge"]["ri_out_of_range"] = range_names(effects.edge_interference_range);
  }
  return d;
}

// Checks the options and the case (the reader, then the geometry and the
// mobilities) without computing anything.
void check_case(const py::dict& values, const std::string& name, const py::dict& options) {
  const Options o = options_from(options);
  const CaseValues v = case_values(values);
  CaseRun run;
  {
    py::gil_scoped_release release;
    run = prepared(v, name, o.settings);
  }
  refuse_unless_ran(run);
}

// What an accuracy control reached, as Profile.accuracy gives it.
py::dict accuracy_dict(const Accuracy& reached) {
  py::dict a;
  a["requested_pct"] = reached.requested_pct;
  a["reached"] = reached.reached;
  a["halvings"] = reached.halvings;
  a["increment"] = static_cast<double>(reached.increment);
  a["largest_error_pct"] = reached.largest_pct;
  return a;
}

py::dict compute(const py::dict& values, const std::string& name, const py::dict& options) {
  const Options o = options_from(options);
  const CaseValues v = case_values(values);
  CaseRun run;
  Accuracy reached;
  {
    py::gil_scoped_release release;
    run = run_case_reading(read_case_values(v), name, o.settings);
    if (o.accuracy && run.outcome == CaseOutcome::Ran) {
      reached = run_accuracy(run, *o.accuracy);
      run = reached.run;
    }
  }
  refuse_unless_ran(run);
  py::dict d = run_dict(run, o.limits);
  if (o.accuracy) {
    d["accuracy"] = accuracy_dict(reached);
  }
  return d;
}

py::dict clearance(const py::dict& values, const std::string& name, const py::dict& options) {
  const Options o = options_from(options);
  const CaseValues v = case_values(values);
  CaseRun base;
  Clearance c;
  {
    py::gil_scoped_release release;
    base = prepared(v, name, o.settings);
    if (base.outcome == CaseOutcome::Ran) {
      c = find_clearance(base, o.limits, o.accuracy);
    }
  }
  refuse_unless_ran(base);
  py::dict d;
  d["outcome"] = c.outcome == Clearance::Outcome::Found         ? "found"
                 : c.outcome == Clearance::Outcome::NoneUpTo100 ? "none up to 100 m"
                                                                : "unconfirmed";
  d["raise_m"] = c.raise_m;
  py::dict profile = run_dict(c.raised, o.limits);
  if (c.accuracy) {
    profile["accuracy"] = accuracy_dict(*c.accuracy);
  }
  d["profile"] = profile;
  return d;
}

// The base of a sweep, every value and every swept case checked (ValueError
// with the shared message) before anything is computed.
CaseRun sweep_base(const CaseValues& values, const std::string& name, const Options& o,
                   const std::string& quantity, const std::vector<double>& sweep_values) {
  if (!sweep_name_known(quantity)) {
    throw py::value_error(
        "the swept quantity is one of raise, kv, onset, onset+, onset-, mobility, spread, not " +
        quantity);
  }
  CaseRun base;
  std::string problem;
  {
    py::gil_scoped_release release;
    base = prepared(values, name, o.settings);
    if (base.outcome == CaseOutcome::Ran) {
      problem = check_sweep(base, quantity, sweep_values, Surface::Python);
    }
  }
  refuse_unless_ran(base);
  if (!problem.empty()) {
    throw py::value_error(problem);
  }
  return base;
}

void check_sweep_values(const py::dict& values, const std::string& name, const py::dict& options,
                        const std::string& quantity, const std::vector<double>& sweep_values) {
  sweep_base(case_values(values), name, options_from(options), quantity, sweep_values);
}

py::list sweep(const py::dict& values, const std::string& name, const py::dict& options,
               const std::string& quantity, const std::vector<double>& sweep_values) {
  const Options o = options_from(options);
  const CaseRun base = sweep_base(case_values(values), name, o, quantity, sweep_values);
  std::vector<SweepRow> rows;
  {
    py::gil_scoped_release release;
    rows = run_sweep_values(base, quantity, sweep_values, o.limits, o.settings.threads.count,
                            o.accuracy);
  }
  py::list out;
  for (const SweepRow& r : rows) {
    py::dict row;
    row["value"] = r.value;
    row["check"] = check_dict(r.extremes);
    row["row_edge_check"] = check_dict(r.edge);
    if (r.accuracy) {
      row["accuracy"] = accuracy_dict(*r.accuracy);
    }
    out.append(row);
  }
  return out;
}

// The result columns of a ground point, as every export declares them.
py::list columns() {
  py::list out;
  for (const PointColumn& c : point_columns()) {
    py::dict d;
    d["name"] = c.name;
    d["unit"] = c.unit;
    d["json"] = c.json;
    d["python"] = c.python;
    d["integer"] = c.integer;
    out.append(d);
  }
  return out;
}

}  // namespace
}  // namespace ionbelt

PYBIND11_MODULE(_core, m) {
  m.doc() = "ionbelt's computation (C++); use the ionbelt package, not this module.";
  static py::exception<ionbelt::Refused> refused(m, "RefusedCase");
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) {
        std::rethrow_exception(p);
      }
    } catch (const ionbelt::Refused& r) {
      py::list messages;
      for (const std::string& message : r.messages) {
        messages.append(ionbelt::case_str(message));
      }
      PyErr_SetObject(refused.ptr(), messages.ptr());
    }
  });
  m.def("read_text", &ionbelt::read_text, "The case file text as the reader reads it.");
  m.def("read_values", &ionbelt::read_values, "A case given as values, as the reader reads it.");
  m.def("check_case", &ionbelt::check_case, "The options and the case checked, not computed.");
  m.def("compute", &ionbelt::compute, "Computes a case given as values.");
  m.def("clearance", &ionbelt::clearance, "The smallest uniform raise that meets the limits.");
  m.def("check_sweep", &ionbelt::check_sweep_values, "Every sweep value and swept case checked.");
  m.def("sweep", &ionbelt::sweep, "One row per value of the swept quantity.");
  m.def("point_columns", &ionbelt::columns, "The result columns of a ground point.");
  m.def("hardware_threads", &ionbelt::hardware_threads);
  m.attr("version") = IONBELT_VERSION;
}
