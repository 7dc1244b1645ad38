// JSON export; see json_export.h.
#include "exports/json_export.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "exports/json_text.h"
#include "model/case_text.h"
#include "studies/point_columns.h"

namespace ionbelt {
namespace {

using Json = nlohmann::ordered_json;

// A stored real; json_text writes it as the shortest decimal that reads
// back to it (1.8, not 1.7999999523162842); not finite: null.
Json num(real value) { return std::isfinite(value) ? Json(D(value)) : Json(nullptr); }

// Case text (a title, a bundle name, a message quoting them) as UTF-8.
Json text(const std::string& bytes) { return Json(case_text(bytes)); }

// Messages of the run, as UTF-8.
Json texts(const std::vector<std::string>& lines) {
  // Starting from an explicit array makes an empty list come out as [], where a
  // default-constructed Json would stay null.
  Json all = Json::array();
  for (const std::string& line : lines) {
    all.push_back(text(line));
  }
  return all;
}

// The test is on presence, not on the number, so a given 0.0 is written as 0 and only an absent
// value becomes null.
Json opt(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// The value at i of `values` [dB]; null beyond them or when not finite.
Json level_at(const std::vector<real>& values, std::size_t i) {
  return i < values.size() ? num(values[i]) : Json(nullptr);
}

// Why the level at i lies outside its formula's valid range; null within it.
Json range_at(const std::vector<corona::OutOfRange>& ranges, std::size_t i) {
  // The bounds test comes first because the range list may be shorter than the row of points, or
  // empty.
  return i < ranges.size() && ranges[i] != corona::OutOfRange::None
             ? Json(corona::out_of_range_name(ranges[i]))
             : Json(nullptr);
}

// Onset gradient and mobility back in the units of the case file, by the
// inverse of the reader's scaling: the values as the case file gives them
// (15 and 1.8, where the report's scaling gives 15.000001 and 1.7999998).
real kv_per_cm(real EON) { return store(D(EON) / 1000.0); }
// The divisor is the single-precision 0.0001 widened to double, not the double 0.0001; the
// quotient is then rounded to single, so a stored 0.00018 comes back as 1.8.
real cm2_per_v_s(real AMOB) { return store(D(AMOB) / D(0.0001f)); }

// Works from run.read, while settings and bundle_results take their values from run.result.area.
// Where a study changed the increment or an onset gradient, the document therefore shows both the
// value of the case and the one used.
Json case_as_read(const CaseRun& run) {
  const AREA& a = run.read;
  Json bundles = Json::array();
  for (int i = 1; i <= a.NB; ++i) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, so
    // each bundle is one object with named members.
    bundles.push_back({{"name", text(a.BNAME(i).trimmed())},
                       {"x", num(a.XB(i))},
                       {"height", num(a.YB(i))},
                       {"subconductors", num(a.NCOND(i))},
                       {"diameter", num(a.DIAM(i))},
                       {"spacing", num(a.SPAC(i))},
                       {"kv", num(a.KV(i))}});
  }
  Json ground = Json::array();
  for (int k = 1; k <= a.NX; ++k) {
    ground.push_back(num(a.XG(k)));
  }
  // Any IUNIT other than 2 counts as English, the same rule as in write_csv. The unit names
  // written below follow from this flag alone; the numbers are not converted here.
  const bool metric = a.IUNIT == 2;
  // The two titles are plain strings rather than pairs, so their braces give an array of two
  // strings, while the braces around name and value pairs give objects.
  return {{"file", run.path},
          {"titles", {text(a.TITLE(1).trimmed()), text(a.TITLE(2).trimmed())}},
          {"units", metric ? "metric" : "english"},
          {"length_unit", metric ? "m" : "ft"},
          {"diameter_unit", metric ? "mm" : "in"},
          {"spacing_unit", metric ? "cm" : "in"},
          {"onset_gradient_kv_per_cm",
           {{"positive", num(kv_per_cm(a.EONP))}, {"negative", num(kv_per_cm(a.EONN))}}},
          {"ion_mobility_cm2_per_v_s",
           {{"positive", num(cm2_per_v_s(a.AMOBP))}, {"negative", num(cm2_per_v_s(a.AMOBN))}}},
          {"ground_positions", ground},
          {"ground_row_cut_at_100", run.ground_cut},
          {"increment", num(a.STEP)},
          {"bundles", bundles}};
}

Json settings(const CaseRun& run) {
  // Stays null when the run has no ground setting of its own, so the key is present either way.
  Json ground = nullptr;
  if (run.settings.ground) {
    const GroundSpec& g = *run.settings.ground;
    ground = {{"from", num(g.from)}, {"to", num(g.to)}, {"step", num(g.step)}};
  }
  const Weather& w = run.settings.weather;
  // The increment and onset gradients come from the record the computation used, and pass through
  // the same scaling as in case_as_read, so equal stored values print as equal numbers. The
  // weather entries are the settings themselves, null where not given.
  const AREA& used = run.result.area;
  return {{"max_steps", run.max_steps},
          {"ground", ground},
          {"raise_m", run.raise_m},
          {"increment", num(used.STEP)},
          {"onset_gradient_kv_per_cm",
           {{"positive", num(kv_per_cm(used.EONP))}, {"negative", num(kv_per_cm(used.EONN))}}},
          {"weather",
           {{"onset", {{"positive", opt(w.onset_pos)}, {"negative", opt(w.onset_neg)}}},
            {"peek_surface_factor", {{"positive", opt(w.peek_pos)}, {"negative", opt(w.peek_neg)}}},
            {"air_density", opt(air_density(w))},
            {"altitude_m", opt(w.altitude)},
            {"saturated", w.saturated}}},
          {"row_edge", opt(run.settings.row_edge)}};
}

// Bundles are numbered from 1 in the records, but effects.gradients is a vector counted from 0, so
// bundle 1 reads element 0. That access has no bounds check: the vector must hold an entry for
// each of the NB bundles.
Json bundle_results(const CaseRun& run) {
  Json bundles = Json::array();
  const Computation& c = run.result;
  for (int i = 1; i <= c.area.NB; ++i) {
    // A bundle with zero charge has an infinite or NaN onset voltage, which num turns into null.
    // The mean gradient is rounded to single first, so that it prints as a short decimal like the
    // stored reals.
    bundles.push_back(
        {{"number", i},
         {"name", text(c.area.BNAME(i).trimmed())},
         {"DEQ_m", num(c.area.DEQ(i))},
         {"Q_C_per_m", num(c.b.Q(i))},
         {"surface_gradient_kv_per_cm", num(store(surface_gradient_kv_per_cm(run, i)))},
         {"max_surface_gradient_kv_per_cm",
          num(run.effects.gradients[static_cast<std::size_t>(i - 1)].max)},
         {"VON_kv", num(c.VON(i))}});
  }
  return bundles;
}

Json point_json(const PointResult& p, PointStatus state) {
  Json point = {{"x", num(p.x)}, {"x_m", num(p.x_m)}};
  // The columns come from the same table that write_csv walks, so a column added there appears in
  // both exports. Integer columns must be read through count, the others through value.
  for (const PointColumn& c : point_columns()) {
    if (c.integer) {
      point[c.json] = c.count(p);
    } else {
      point[c.json] = num(c.value(p));
    }
  }
  // The ordered Json type keeps keys in the order of insertion, so the status follows the columns,
  // and what the callers add follows the status.
  point["status"] = status_name(state);
  return point;
}

Json point_results(const CaseRun& run) {
  Json points = Json::array();
  const std::vector<PointStatus> states = point_statuses(run);
  const CoronaEffects& e = run.effects;
  // States, points and levels share the index i: states[i] belongs to run.result.points[i], and a
  // level list that ends earlier gives null for the remaining points.
  for (std::size_t i = 0; i < states.size(); ++i) {
    points.push_back(point_json(run.result.points[i], states[i]));
    points.back()["AN_L50_dba"] = level_at(e.noise_l50, i);
    points.back()["AN_L5_dba"] = level_at(e.noise_l5, i);
    points.back()["RI_db"] = level_at(e.interference, i);
    points.back()["AN_out_of_range"] = range_at(e.noise_range, i);
    points.back()["RI_out_of_range"] = range_at(e.interference_range, i);
    // Without an error estimate the vector is empty and the key is left out altogether. With one,
    // a negative or NaN entry gives null: 0.0 is written as 0, -1.0 as null.
    if (i < run.error_pct.size()) {
      points.back()["error_pct"] = run.error_pct[i] >= 0.0 ? Json(run.error_pct[i]) : Json(nullptr);
    }
  }
  return points;
}

// The levels outside their formulas' valid range behind a check: null when
// none is; else how many, why the first is, and whether the level given as
// the largest (or at the reporting point) is one of them.
Json out_of_range(int count, corona::OutOfRange range, bool within) {
  if (count == 0) {
    return nullptr;
  }
  // The flag is the inverse of `within`: true means that the level shown beside the check is
  // itself outside the valid range, false that only other points are.
  return {{"points", count}, {"why", corona::out_of_range_name(range)}, {"shown_level", !within}};
}

// Serves the whole row of points, the row edge and each sweep row, so all three have the same
// keys. It only writes down the verdicts already held in `e`; the limits are passed to be quoted,
// not compared.
Json check(const Extremes& e, const Limits& limits) {
  const auto largest = [&](double value, double x) -> Json {
    // Without any usable point the stored maximum has no meaning, so null is written instead of a
    // number that would read as a result. The largest current further requires corona at some
    // point.
    if (!e.any_result) {
      return nullptr;
    }
    return {{"value", value}, {"x", x}};
  };
  return {{"max_field_kv_per_m", opt(limits.max_field)},
          {"max_current_na_per_m2", opt(limits.max_current)},
          {"largest_field", largest(e.field, e.field_x)},
          {"largest_current", e.any_corona ? largest(e.current, e.current_x) : Json(nullptr)},
          {"corona", e.bundles_in_corona},
          {"field_verdict", verdict_name(e.field_verdict)},
          {"current_verdict", verdict_name(e.current_verdict)},
          {"max_noise_dba", opt(limits.max_noise)},
          {"max_ri_db", opt(limits.max_ri)},
          {"largest_noise", std::isfinite(e.noise)
                                ? Json{{"value", num(store(e.noise))}, {"x", e.noise_x}}
                                : Json(nullptr)},
          {"interference",
           std::isfinite(e.ri) ? Json{{"value", num(store(e.ri))}, {"x", e.ri_x}} : Json(nullptr)},
          {"noise_verdict", verdict_name(e.noise_verdict)},
          {"ri_verdict", verdict_name(e.ri_verdict)},
          {"noise_out_of_range", out_of_range(e.noise_out_of_range, e.noise_range, e.noise_within)},
          {"ri_out_of_range", out_of_range(e.ri_out_of_range, e.ri_range, e.ri_within)},
          {"points_without_result",
           {{"step_limit", e.step_limited},
            {"unconverged", e.unconverged},
            {"not_finite", e.not_finite},
            {"too_coarse", e.too_coarse}}}};
}

Json accuracy_json(const Accuracy& a) {
  return {{"requested_pct", a.requested_pct},
          {"reached", a.reached},
          {"halvings", a.halvings},
          {"increment", num(a.increment)},
          {"largest_error_pct", a.largest_pct}};
}

Json clearance_json(const Clearance& c) {
  // Every outcome other than the two named ones is written as "unconfirmed", so a new enumerator
  // would silently fall under that text until it is given its own branch.
  const char* outcome = c.outcome == Clearance::Outcome::Found         ? "found"
                        : c.outcome == Clearance::Outcome::NoneUpTo100 ? "none up to 100 m"
                                                                       : "unconfirmed";
  Json doc = {{"outcome", outcome}, {"raise_m", c.raise_m}};
  // The key is absent, not null, when the clearance carries no accuracy record.
  if (c.accuracy) {
    doc["accuracy"] = accuracy_json(*c.accuracy);
  }
  return doc;
}

Json row_edge(const CaseRun& run, const Limits& limits) {
  Json points = Json::array();
  // The states must be formed for run.edge: those of the main row belong to other points and would
  // not match the index used below. The edge levels likewise come from their own lists in effects.
  const std::vector<PointStatus> states = point_statuses(run, run.edge);
  for (std::size_t i = 0; i < run.edge.size(); ++i) {
    points.push_back(point_json(run.edge[i], states[i]));
    points.back()["AN_L50_dba"] = level_at(run.effects.edge_noise_l50, i);
    points.back()["RI_db"] = level_at(run.effects.edge_interference, i);
    points.back()["AN_out_of_range"] = range_at(run.effects.edge_noise_range, i);
    points.back()["RI_out_of_range"] = range_at(run.effects.edge_interference_range, i);
  }
  // The limits are needed twice: check_edge judges the edge points against them, and check writes
  // them beside the verdicts.
  return {{"points", points}, {"check", check(check_edge(run, limits), limits)}};
}

// The conventions of the noise and interference values, the reporting
// point, and what the flux-line method cannot give: a corona loss.
Json corona_json(const CaseRun& run) {
  const CoronaSettings& c = run.settings.corona;
  const CoronaEffects& e = run.effects;
  // An altitude that was not given counts as 0 here, so this section shows a number where the
  // weather settings show null.
  const double altitude = run.settings.weather.altitude.value_or(0.0);
  Json reporting = nullptr;
  // The level decides whether there is a reporting point: when it is not finite, the whole entry
  // stays null. Otherwise the position is given both in the unit of the case and in metres.
  if (std::isfinite(e.reporting.level)) {
    reporting = {{"x", metres_in_case_unit(run.read, D(e.reporting.x))},
                 {"x_m", num(e.reporting.x)},
                 {"level_db", num(e.reporting.level)},
                 {"out_of_range", e.reporting_range != corona::OutOfRange::None
                                      ? Json(corona::out_of_range_name(e.reporting_range))
                                      : Json(nullptr)}};
  }
  return {{"audible_noise",
           {{"unit", "dB(A) above 20 uPa"},
            {"formula", noise_formula_name(c.noise.formula)},
            {"season", season_name(c.noise.season)},
            {"weather", weather_name(c.noise.weather)},
            {"receiver_height_m", c.noise.receiver_height},
            {"altitude_m", altitude},
            {"altitude_correction", "+1 dB per 300 m above sea level"},
            {"negative_pole_db", corona::kNegativePoleNoise},
            {"l5_above_l50_db", c.noise.l5_above_l50},
            {"gradient", "max_surface_gradient_kv_per_cm of each bundle"},
            {"distance", "from each bundle centre to the receiver above the ground point"},
            {"valid_range",
             "gradient: each energised bundle's maximum gradient finite, above 0, and from the "
             "bundle rule with spacing / radius at least 10; a level of 0 dB(A) or more"}}},
          {"radio_interference",
           {{"unit", "dB above 1 uV/m"},
            {"formula", interference_formula_name(c.interference.formula)},
            {"frequency_mhz", c.interference.frequency},
            {"weather", weather_name(c.interference.weather)},
            {"antenna_height_m", c.interference.antenna_height},
            {"altitude_m", altitude},
            {"bundles", "positive bundles only, the loudest at each point"},
            {"valid_range",
             "gradient as for noise (positive bundles); the antenna at most 100 m from a "
             "positive bundle centre; a level of 0 dB or more"},
            {"reporting_point", reporting}}},
          {"unavailable", e.unavailable.empty() ? Json(nullptr) : text(e.unavailable)},
          {"corona_loss_w_per_m", nullptr},
          {"corona_loss_note",
           "the flux-line method gives no total corona current, so no corona loss; ionbelt-field "
           "computes it from the 2-D ion flow"}};
}

Json sweep_json(const CaseRun& run, const SweepSpec& spec, const std::vector<SweepRow>& rows,
                const Limits& limits) {
  Json table = Json::array();
  for (const SweepRow& r : rows) {
    Json row = {{"value", r.value}, {"check", check(r.extremes, limits)}};
    // Whether rows carry an edge check is decided by the settings of the base run, so it is the
    // same for all rows of the table.
    if (run.settings.row_edge) {
      row["row_edge_check"] = check(r.edge, limits);
    }
    if (r.accuracy) {
      row["accuracy"] = accuracy_json(*r.accuracy);
    }
    table.push_back(row);
  }
  return {{"name", spec.name}, {"unit", sweep_unit(spec, run.read)},
          {"from", spec.from}, {"to", spec.to},
          {"step", spec.step}, {"rows", table}};
}

}  // namespace

void write_json(const CaseRun& run, const Limits& limits, const Studies& studies,
                std::ostream& json) {
  // With a clearance study the settings, bundles, points, checks and corona effects all describe
  // the raised line, while "case" still describes the input. Mixing the two runs within these
  // sections would pair results with the wrong geometry.
  const CaseRun& shown = studies.clearance != nullptr ? studies.clearance->raised : run;
  Json doc = {{"case", case_as_read(run)},
              {"settings", settings(shown)},
              {"bundles", bundle_results(shown)},
              {"points", point_results(shown)},
              {"check", check(check_limits(shown, limits), limits)},
              {"corona_effects", corona_json(shown)}};
  // From here on keys are added only for what was requested, so a reader of the document has to
  // test for their presence. A null pointer in `studies` means that the study is left out.
  if (shown.settings.row_edge) {
    doc["row_edge"] = row_edge(shown, limits);
  }
  if (studies.clearance != nullptr) {
    doc["clearance"] = clearance_json(*studies.clearance);
  }
  if (studies.accuracy != nullptr) {
    doc["accuracy"] = accuracy_json(*studies.accuracy);
  }
  // The specification and its rows are separate pointers, and both are dereferenced, so both must
  // be set.
  if (studies.sweep != nullptr && studies.sweep_rows != nullptr) {
    doc["sweep"] = sweep_json(run, *studies.sweep, *studies.sweep_rows, limits);
  }
  // Warnings and notes are taken from the base run even when the results shown are those of the
  // raised line.
  doc["warnings"] = texts(run.messages);
  doc["notes"] = texts(run.notes);
  // Every real as its single-precision value's shortest decimal.
  json << json_text(doc) << '\n';
}

}  // namespace ionbelt
