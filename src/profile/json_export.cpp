// JSON export; see json_export.h.
#include "profile/json_export.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace ionbelt {
namespace {

using Json = nlohmann::ordered_json;

// A stored real; values that are not finite become null (JSON has no infinity).
Json num(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

// Onset gradient and mobility back in the units of the case file, scaled as
// the report scales them.
real kv_per_cm(real EON) { return store(D(EON) * D(0.001f)); }
// A square metre holds 10000 square centimetres, so a mobility of 0.00015 m2/(V s) comes out as
// 1.5 cm2/(V s).
real cm2_per_v_s(real AMOB) { return store(D(AMOB) * 10000.0); }

// Takes the case from run.read, while bundle_results and point_results below take theirs from
// run.area; raise_m belongs to neither and comes from the run itself.
Json case_as_read(const CaseRun& run) {
  const AREA& a = run.read;
  Json bundles = Json::array();
  // The case arrays count from 1 and JSON arrays from 0, so bundle i ends up at index i - 1.
  for (int i = 1; i <= a.NB; ++i) {
    bundles.push_back({{"name", a.BNAME(i).trimmed()},
                       {"x", num(a.XB(i))},
                       {"height", num(a.YB(i))},
                       {"subconductors", num(a.NCOND(i))},
                       {"diameter", num(a.DIAM(i))},
                       {"spacing", num(a.SPAC(i))},
                       {"kv", num(a.KV(i))}});
  }
  // Starting from an explicit array matters when the loop adds nothing: with NX at 0 this is
  // written as [], where a default-constructed Json would give null.
  Json ground = Json::array();
  for (int k = 1; k <= a.NX; ++k) {
    ground.push_back(num(a.XG(k)));
  }
  // Only the value 2 selects the metric labels; any other value gets the English ones. The flag
  // picks labels and converts no numbers.
  const bool metric = a.IUNIT == 2;
  // Keys are written in the order given here, because ordered_json keeps insertion order. A braced
  // list becomes an object only when each element is a pair that starts with a string, so the two
  // titles form an array.
  return {{"file", run.path},
          {"titles", {a.TITLE(1).trimmed(), a.TITLE(2).trimmed()}},
          {"units", metric ? "metric" : "english"},
          {"length_unit", metric ? "m" : "ft"},
          {"diameter_unit", metric ? "mm" : "in"},
          {"spacing_unit", metric ? "cm" : "in"},
          {"onset_gradient_kv_per_cm",
           {{"positive", num(kv_per_cm(a.EONP))}, {"negative", num(kv_per_cm(a.EONN))}}},
          {"ion_mobility_cm2_per_v_s",
           {{"positive", num(cm2_per_v_s(a.AMOBP))}, {"negative", num(cm2_per_v_s(a.AMOBN))}}},
          {"ground_positions", ground},
          {"increment", num(a.STEP)},
          {"raise_m", run.raise_m},
          {"bundles", bundles}};
}

Json bundle_results(const CaseRun& run) {
  Json bundles = Json::array();
  for (int i = 1; i <= run.area.NB; ++i) {
    bundles.push_back({{"number", i},
                       {"name", run.area.BNAME(i).trimmed()},
                       {"DEQ_m", num(run.area.DEQ(i))},
                       {"Q_C_per_m", num(run.b.Q(i))},
                       {"surface_gradient_kv_per_cm", num(surface_gradient_kv_per_cm(run, i))},
                       {"VON_kv", num(run.VON(i))}});
  }
  return bundles;
}

// No ground point is left out: each k gets an entry, with null for a value passed through num()
// that is not finite, and its status beside the numbers.
Json point_results(const CaseRun& run) {
  Json points = Json::array();
  const OUT& o = run.out;
  for (int k = 1; k <= run.area.NX; ++k) {
    points.push_back({{"x_m", num(ground_x_metres(run, k))},
                      {"x", num(run.area.XG(k))},
                      {"ENOM_kv_per_m", num(o.ENOM(k))},
                      {"EENH_kv_per_m", num(o.EENH(k))},
                      {"CURG_na_per_m2", num(o.CURG(k))},
                      {"IONG_ions_per_cm3", o.IONG(k)},
                      {"TTR_s", num(o.TTR(k))},
                      {"IBND", o.IBND(k)},
                      {"CURB_a_per_m2", num(o.CURB(k))},
                      {"RHOB_c_per_m3", num(o.RHOB(k))},
                      {"status", status_name(run.status(k))}});
  }
  return points;
}

}  // namespace

// Builds the whole document in memory before writing. A failed write shows only in the state of
// the stream, which the caller has to test.
void write_json(const CaseRun& run, std::ostream& json) {
  const Json doc = {{"case", case_as_read(run)},
                    {"bundles", bundle_results(run)},
                    {"points", point_results(run)},
                    {"warnings", run.messages}};
  // Titles and names are bytes as the case file holds them, cut to 68 and 4
  // bytes: text that is not valid UTF-8 gets the replacement character.
  json << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace ionbelt
