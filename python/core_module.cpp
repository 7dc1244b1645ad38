// The Python module ionbelt._core: the companion library's entry points for
// the Python package, on plain data. A case travels as the text of its case
// file (the reader checks it and stores every value as the program would);
// results come back as dicts of lists of the stored single-precision values,
// which the Python layer turns into numpy arrays. The GIL is released while
// the computation runs.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/case_reader.h"
#include "parallel/thread_pool.h"
#include "studies/accuracy.h"
#include "studies/clearance.h"
#include "studies/design_check.h"
#include "studies/sweep.h"

namespace py = pybind11;

namespace ionbelt {
namespace {

// A refused case: the reader's messages, as the program writes them.
struct Refused {
  std::vector<std::string> messages;
};

CaseReading parse(const std::string& text) {
  std::istringstream in(text);
  return read_case(in);
}

template <class T>
std::optional<T> optional_item(const py::dict& d, const char* key) {
  if (!d.contains(key) || d[key].is_none()) {
    return std::nullopt;
  }
  return d[key].cast<T>();
}

// Settings of a run from the keyword options of the Python layer.
RunSettings settings_from(const py::dict& o) {
  RunSettings s;
  s.threads = Threads(optional_item<int>(o, "threads").value_or(hardware_threads()));
  s.max_steps = optional_item<int>(o, "max_steps");
  if (const auto g = optional_item<std::vector<double>>(o, "ground")) {
    if (g->size() != 3) {
      throw py::value_error("ground is (start, end, step)");
    }
    s.ground = GroundSpec{store((*g)[0]), store((*g)[1]), store((*g)[2])};
  }
  Weather& w = s.weather;
  w.onset_pos = optional_item<double>(o, "onset_positive");
  w.onset_neg = optional_item<double>(o, "onset_negative");
  w.peek_pos = optional_item<double>(o, "peek_positive");
  w.peek_neg = optional_item<double>(o, "peek_negative");
  w.air_density = optional_item<double>(o, "air_density");
  if (const auto altitude = optional_item<double>(o, "altitude")) {
    w.air_density = air_density_at(*altitude);
  }
  w.saturated = optional_item<bool>(o, "saturated").value_or(false);
  s.row_edge = optional_item<double>(o, "row_edge");
  return s;
}

Limits limits_from(const py::dict& o) {
  return Limits{optional_item<double>(o, "max_field"), optional_item<double>(o, "max_current")};
}

CaseRun run_text(const std::string& text, const std::string& name, const RunSettings& settings) {
  const CaseReading reading = parse(text);
  if (reading.IERR != 0) {
    std::vector<std::string> messages;
    for (const CaseMessage& m : reading.messages) {
      messages.push_back(m.text);
    }
    throw Refused{messages};
  }
  return run_case_reading(reading, name, settings);
}

// Text of a case file as Python text: its bytes one to one (Latin-1), so that
// a title or name that is not UTF-8 survives a round trip.
py::str latin1(const std::string& bytes) {
  return py::reinterpret_steal<py::str>(
      PyUnicode_DecodeLatin1(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), nullptr));
}

py::dict points_dict(const std::vector<PointResult>& points,
                     const std::vector<PointStatus>& states) {
  std::vector<double> x, x_m, enom, eenh, curg, ttr, curb, rhob;
  std::vector<long> iong, ibnd;
  std::vector<std::string> status;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PointResult& p = points[i];
    x.push_back(p.x);
    x_m.push_back(p.x_m);
    enom.push_back(p.ENOM);
    eenh.push_back(p.EENH);
    curg.push_back(p.CURG);
    iong.push_back(p.IONG);
    ttr.push_back(p.TTR);
    ibnd.push_back(p.IBND);
    curb.push_back(p.CURB);
    rhob.push_back(p.RHOB);
    status.push_back(status_name(states[i]));
  }
  py::dict d;
  d["x"] = x;
  d["x_m"] = x_m;
  d["enom"] = enom;
  d["eenh"] = eenh;
  d["curg"] = curg;
  d["iong"] = iong;
  d["ttr"] = ttr;
  d["ibnd"] = ibnd;
  d["curb"] = curb;
  d["rhob"] = rhob;
  d["status"] = status;
  return d;
}

py::dict check_dict(const Extremes& e) {
  py::dict d;
  d["any_result"] = e.any_result;
  d["corona"] = e.any_corona;
  d["max_field"] = e.any_result ? py::cast(e.field) : py::none();
  d["max_field_x"] = e.any_result ? py::cast(e.field_x) : py::none();
  d["max_current"] = e.any_result ? py::cast(e.current) : py::none();
  d["max_current_x"] = e.any_result ? py::cast(e.current_x) : py::none();
  d["field_verdict"] = verdict_name(e.field_verdict);
  d["current_verdict"] = verdict_name(e.current_verdict);
  d["step_limit"] = e.step_limited;
  d["unconverged"] = e.unconverged;
  d["not_finite"] = e.not_finite;
  return d;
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
  d["error_pct"] = run.error_pct;
  d["onset_positive"] = static_cast<double>(store(D(c.area.EONP) / 1000.0));
  d["onset_negative"] = static_cast<double>(store(D(c.area.EONN) / 1000.0));
  d["increment"] = static_cast<double>(c.area.STEP);
  d["max_steps"] = run.max_steps;
  d["raise_m"] = run.raise_m;
  d["ground_cut"] = run.ground_cut;
  d["notes"] = run.notes;
  d["check"] = check_dict(check_limits(run, limits));
  py::dict given;
  given["max_field"] = limits.max_field ? py::cast(*limits.max_field) : py::none();
  given["max_current"] = limits.max_current ? py::cast(*limits.max_current) : py::none();
  d["limits"] = given;
  if (!run.edge.empty()) {
    std::vector<PointStatus> states;
    for (const PointResult& p : run.edge) {
      states.push_back(judged_status(p));
    }
    d["row_edge"] = points_dict(run.edge, states);
    d["row_edge_check"] = check_dict(check_edge(run, limits));
  }
  return d;
}

py::dict read_text(const std::string& text) {
  const CaseReading r = parse(text);
  py::dict d;
  d["refused"] = r.IERR != 0;
  py::list messages;
  for (const CaseMessage& m : r.messages) {
    messages.append(latin1(m.text));
  }
  d["messages"] = messages;
  if (r.IERR != 0) {
    return d;
  }
  const AREA& a = r.area;
  d["titles"] = py::make_tuple(latin1(a.TITLE(1).trimmed()), latin1(a.TITLE(2).trimmed()));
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
    b["name"] = latin1(a.BNAME(i).trimmed());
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

py::dict compute(const std::string& text, const std::string& name, const py::dict& options) {
  const RunSettings settings = settings_from(options);
  const Limits limits = limits_from(options);
  const auto accuracy = optional_item<double>(options, "accuracy");
  CaseRun run;
  Accuracy reached;
  {
    py::gil_scoped_release release;
    run = run_text(text, name, settings);
    if (accuracy) {
      reached = run_accuracy(run, *accuracy);
      run = reached.run;
    }
  }
  py::dict d = run_dict(run, limits);
  if (accuracy) {
    py::dict a;
    a["requested_pct"] = reached.requested_pct;
    a["reached"] = reached.reached;
    a["halvings"] = reached.halvings;
    a["increment"] = static_cast<double>(reached.increment);
    a["largest_error_pct"] = reached.largest_pct;
    d["accuracy"] = a;
  }
  return d;
}

py::dict clearance(const std::string& text, const std::string& name, const py::dict& options) {
  const RunSettings settings = settings_from(options);
  const Limits limits = limits_from(options);
  Clearance c;
  {
    py::gil_scoped_release release;
    c = find_clearance(run_text(text, name, settings), limits);
  }
  py::dict d;
  d["outcome"] = c.outcome == Clearance::Outcome::Found         ? "found"
                 : c.outcome == Clearance::Outcome::NoneUpTo100 ? "none up to 100 m"
                                                                : "unconfirmed";
  d["raise_m"] = c.raise_m;
  d["profile"] = run_dict(c.raised, limits);
  return d;
}

py::list sweep(const std::string& text, const std::string& name, const py::dict& options,
               const std::string& quantity, const std::vector<double>& values) {
  if (!sweep_name_known(quantity)) {
    throw py::value_error(
        "the swept quantity is one of raise, kv, onset, onset+, onset-, "
        "mobility, spread, not " +
        quantity);
  }
  const RunSettings settings = settings_from(options);
  const Limits limits = limits_from(options);
  std::vector<SweepRow> rows;
  {
    py::gil_scoped_release release;
    CaseRun base = run_text(text, name, settings);
    rows = run_sweep_values(base, quantity, values, limits, settings.threads.count);
  }
  py::list out;
  for (const SweepRow& r : rows) {
    py::dict row;
    row["value"] = r.value;
    row["check"] = check_dict(r.extremes);
    row["row_edge_check"] = check_dict(r.edge);
    out.append(row);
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
        messages.append(message);
      }
      PyErr_SetObject(refused.ptr(), messages.ptr());
    }
  });
  m.def("read_text", &ionbelt::read_text, "The case file text as the reader reads it.");
  m.def("compute", &ionbelt::compute, "Computes a case given as case file text.");
  m.def("clearance", &ionbelt::clearance, "The smallest uniform raise that meets the limits.");
  m.def("sweep", &ionbelt::sweep, "One row per value of the swept quantity.");
  m.def("hardware_threads", &ionbelt::hardware_threads);
  m.attr("version") = IONBELT_VERSION;
}
