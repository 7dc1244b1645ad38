// The CSV and JSON exports carry the same values as the report of the same case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "exports/csv_export.h"
#include "exports/json_export.h"
#include "model/float_text.h"
#include "model/format.h"
#include "studies/case_run.h"

namespace ionbelt {
namespace {

std::string source(const std::string& relative) {
  return std::string(IONBELT_SOURCE_DIR) + "/" + relative;
}

std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(sep, start)) != std::string::npos;
       start = end + sep.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The result rows of a report: its last NX lines.
std::vector<std::string> report_rows(const std::string& path, int nx) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines = split(text.str(), "\r\n");
  lines.pop_back();  // after the last line end
  return std::vector<std::string>(lines.end() - nx, lines.end());
}

struct Example {
  const char* case_file;
  const char* report;
};

TEST(Exports, CsvAgreesWithTheReportToThePrintedDigits) {
  const Example examples[] = {
      {"examples/bipole.dat", "tests/cases/example-bipole-metric/SKYRUN.OUT"},
      {"examples/monopole.dat", "tests/cases/example-monopole-english/SKYRUN.OUT"},
  };
  for (const Example& ex : examples) {
    SCOPED_TRACE(ex.case_file);
    RunSettings program;  // the report's numbers: the program's iteration
    use_program_iteration(program);
    const CaseRun run = run_case_file(source(ex.case_file), program);
    ASSERT_EQ(run.outcome, CaseOutcome::Ran);
    const bool english = run.read.IUNIT != 2;
    std::ostringstream csv;
    write_csv(run, csv);
    std::vector<std::string> rows = split(csv.str(), "\n");
    rows.pop_back();
    const int nx = run.result.area.NX;
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(nx) + 1);
    // Each column once, plain, with its unit; feet only for an English case.
    EXPECT_EQ(rows[0], std::string(english ? "x [ft],x [m]," : "x [m],") +
                           "ENOM [kV/m],EENH [kV/m],CURG [nA/m2],IONG [ions/cm3],TTR [s],IBND,"
                           "CURB [A/m2],RHOB [C/m3],status,onset+ [kV/cm],onset- [kV/cm],"
                           "AN L50 [dB(A)],AN L5 [dB(A)],RI [dB],AN out of range,RI out of range");
    const std::vector<std::string> report = report_rows(source(ex.report), nx);
    const int o = english ? 1 : 0;  // columns after the position(s) start here + 1
    for (int k = 1; k <= nx; ++k) {
      const std::vector<std::string> f = split(rows[static_cast<std::size_t>(k)], ",");
      ASSERT_EQ(f.size(), static_cast<std::size_t>(17 + o));
      const std::string& row = report[static_cast<std::size_t>(k - 1)];
      const auto value = [&](int i) { return std::stod(f[static_cast<std::size_t>(i + o)]); };
      EXPECT_EQ(fmt_real(std::stod(f[0]), 8, 2), row.substr(1, 8));  // in the case's unit
      EXPECT_EQ(fmt_real(value(1), 8, 2), row.substr(9, 8));
      EXPECT_EQ(fmt_real(value(2), 8, 2), row.substr(17, 8));
      EXPECT_EQ(fmt_real(value(3), 9, 2), row.substr(25, 9));
      EXPECT_EQ(fmt_int(std::stoll(f[static_cast<std::size_t>(4 + o)]), 8), row.substr(34, 8));
      EXPECT_EQ(fmt_int(std::stoll(f[static_cast<std::size_t>(6 + o)]), 4), row.substr(55, 4));
      EXPECT_EQ(fmt_exp(value(7), 10, 3), row.substr(61, 10));
      EXPECT_EQ(fmt_exp(value(8), 10, 3), row.substr(71, 10));
      // every stored value reads back exactly
      EXPECT_EQ(static_cast<real>(value(2)), run.result.out.EENH(k));
      EXPECT_EQ(static_cast<real>(value(5)), run.result.out.TTR(k));
      EXPECT_EQ(static_cast<real>(value(8)), run.result.out.RHOB(k));
      const bool zero_field = run.result.out.IBND(k) == 0;
      EXPECT_EQ(f[static_cast<std::size_t>(9 + o)], zero_field ? "zero field" : "ok");
      // the onset gradients as the case gives them
      EXPECT_EQ(f[static_cast<std::size_t>(10 + o)], english ? "16" : "15");
      EXPECT_EQ(f[static_cast<std::size_t>(11 + o)], "15");
      // noise and interference, as computed for the point
      const std::size_t at = static_cast<std::size_t>(k - 1);
      EXPECT_NEAR(value(12), run.effects.noise_l50[at], 1e-3);
      EXPECT_NEAR(value(13), run.effects.noise_l5[at], 1e-3);
      EXPECT_NEAR(value(14), run.effects.interference[at], 1e-3);
    }
  }
}

TEST(Exports, JsonCarriesTheCaseBundlesPointsAndCheck) {
  const CaseRun run = run_case_file(source("examples/bipole.dat"));
  ASSERT_EQ(run.outcome, CaseOutcome::Ran);
  std::ostringstream text;
  write_json(run, Limits{25.0, 30.0}, Studies{}, text);
  const nlohmann::json doc = nlohmann::json::parse(text.str());
  EXPECT_EQ(doc["case"]["units"], "metric");
  EXPECT_EQ(doc["case"]["bundles"].size(), 2u);
  EXPECT_EQ(doc["case"]["bundles"][1]["name"], "NEG");
  EXPECT_EQ(doc["case"]["bundles"][1]["kv"].get<double>(), -500.0);
  EXPECT_EQ(doc["case"]["ground_row_cut_at_100"], false);
  ASSERT_EQ(doc["bundles"].size(), 2u);
  EXPECT_EQ(doc["bundles"][0]["Q_C_per_m"].get<float>(), run.result.b.Q(1));
  EXPECT_EQ(doc["bundles"][0]["VON_kv"].get<float>(), run.result.VON(1));
  EXPECT_NEAR(doc["bundles"][0]["DEQ_m"].get<double>(), 0.426, 5e-5);
  // the gradient at which the onset voltage is reached: 15 kV/cm x 500 / VON
  EXPECT_NEAR(doc["bundles"][0]["surface_gradient_kv_per_cm"].get<double>(),
              15.0 * 500.0 / run.result.VON(1), 1e-4);
  ASSERT_EQ(doc["points"].size(), 61u);
  for (int k = 1; k <= 61; ++k) {
    const nlohmann::json& p = doc["points"][static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(p["EENH_kv_per_m"].get<float>(), run.result.out.EENH(k));
    EXPECT_EQ(p["CURG_na_per_m2"].get<float>(), run.result.out.CURG(k));
    EXPECT_EQ(p["IONG_ions_per_cm3"].get<int>(), run.result.out.IONG(k));
    EXPECT_EQ(p["IBND"].get<int>(), run.result.out.IBND(k));
  }
  EXPECT_EQ(doc["points"][30]["status"], "zero field");
  EXPECT_EQ(doc["check"]["field_verdict"], "holds");
  EXPECT_EQ(doc["check"]["current_verdict"], "EXCEEDED");
  EXPECT_FALSE(doc.contains("clearance"));
  EXPECT_TRUE(doc["warnings"].is_array());
}

TEST(Exports, JsonNumbersAreTheShortestThatReadBack) {
  // 1.8 cm2/(V s) is stored as 1.8e-4 m2/(V s) and scaled back to the float
  // nearest 1.8: written as 1.8, not as that float's double expansion.
  const CaseRun run = run_case_file(source("examples/bipole.dat"));
  std::ostringstream text;
  write_json(run, Limits{}, Studies{}, text);
  const std::string json = text.str();
  EXPECT_NE(json.find("\"negative\": 1.8\n"), std::string::npos) << json.substr(0, 900);
  EXPECT_NE(json.find("\"increment\": 0.1,"), std::string::npos);
  EXPECT_EQ(json.find("99999"), std::string::npos);
  const nlohmann::json doc = nlohmann::json::parse(json);
  for (const auto& p : doc["points"]) {  // and every value reads back to its float
    const float x = p["x"].get<float>();
    EXPECT_EQ(static_cast<float>(p["x"].get<double>()), x);
  }
}

// The number tokens of a JSON text, outside its strings.
std::vector<std::string> number_tokens(const std::string& json) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < json.size();) {
    if (json[i] == '"') {
      for (++i; json[i] != '"'; ++i) {
        i += json[i] == '\\' ? 1 : 0;
      }
      ++i;
    } else if (json[i] == '-' || (json[i] >= '0' && json[i] <= '9')) {
      const std::size_t end = json.find_first_of(",\n]}", i);
      tokens.push_back(json.substr(i, end - i));
      i = end;
    } else {
      ++i;
    }
  }
  return tokens;
}

TEST(Exports, EveryJsonRealIsTheShortestTextOfItsStoredFloat) {
  // The noise of one point printed as 42.628660000000004, the largest field
  // as its float widened to double (19.970603942871094), an error estimate
  // in double: each is to be the shortest decimal of a single-precision value.
  const CaseRun run = run_case_file(source("examples/bipole.dat"));
  ASSERT_EQ(run.outcome, CaseOutcome::Ran);
  const Limits limits{25.0, 30.0, 40.0, 40.0};
  RunSettings edge;
  edge.row_edge = 30.0;
  const CaseRun with_edge = run_case_file(source("examples/bipole.dat"), edge);
  const Accuracy accuracy = run_accuracy(run, 1.0);
  const SweepSpec spec{"kv", 400.0, 500.0, 50.0};
  const std::vector<SweepRow> rows = run_sweep(run, spec, limits, 1);
  struct Document {
    const char* what;
    const CaseRun& run;
    Studies studies;
  };
  for (const Document& d : {Document{"plain", run, {}}, Document{"row edge", with_edge, {}},
                            Document{"accuracy", accuracy.run, {nullptr, &accuracy}},
                            Document{"sweep", run, {nullptr, nullptr, &spec, &rows}}}) {
    std::ostringstream text;
    write_json(d.run, limits, d.studies, text);
    int reals = 0;
    for (const std::string& token : number_tokens(text.str())) {
      if (token.find_first_of(".e") == std::string::npos) {
        continue;  // a count
      }
      ++reals;
      std::string shortest = shortest_text(std::strtof(token.c_str(), nullptr));
      shortest += shortest.find_first_of(".e") == std::string::npos ? ".0" : "";  // 15.0
      EXPECT_EQ(token, shortest) << d.what;
    }
    EXPECT_GT(reals, 100) << d.what;
  }
}

TEST(Exports, JsonHasTheLettersOfLatin1AndOfUtf8CaseText) {
  // "ÆRØ" as a title and a bundle name, in a case file of Latin-1 bytes and of
  // UTF-8 bytes: the same letters in the JSON. The reader cuts a name at 4
  // bytes: a UTF-8 name loses its cut last letter; text with no whole letter
  // of two bytes and a cut one is Latin-1.
  struct Row {
    std::string title, name;            // bytes of the case file
    std::string json_title, json_name;  // UTF-8
  };
  const std::string aero = "\xc3\x86R\xc3\x98";  // ÆRØ in UTF-8
  for (const Row& r : {Row{"\xc6R\xd8", "\xc6R\xd8", aero, aero},
                       Row{aero, "\xc3\x86\xc3\x98", aero, "\xc3\x86\xc3\x98"},
                       Row{"\xe9t\xe9", aero, "\xc3\xa9t\xc3\xa9", "\xc3\x86R"},
                       Row{"T", "ABC\xc3\x96", "T", "ABC\xc3\x83"}}) {
    std::istringstream in(r.title + "\nT2\nM\n15 1.5 15 1.8\n0 0 0\n0.1\n" + r.name +
                          " 0 15 1 30 0 400\n");
    const CaseRun run = run_case_stream(in, "text.dat");
    ASSERT_EQ(run.outcome, CaseOutcome::Ran);
    std::ostringstream text;
    write_json(run, Limits{}, Studies{}, text);
    const nlohmann::json doc = nlohmann::json::parse(text.str());
    EXPECT_EQ(doc["case"]["titles"][0], r.json_title);
    EXPECT_EQ(doc["case"]["bundles"][0]["name"], r.json_name);
    EXPECT_EQ(doc["bundles"][0]["name"], r.json_name);
  }
}

}  // namespace
}  // namespace ionbelt
