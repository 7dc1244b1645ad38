// The program ionbelt-field as a library call: refused and unreadable cases,
// options it refuses, the table it prints and the files it writes (coarse
// meshes keep the runs short).
#include "apps/field/field_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "support/run_result.h"
#include "support/work_folder.h"

namespace ionbelt::field {
namespace {

namespace fs = std::filesystem;

class FieldRun : public WorkFolderTest {
 protected:
  static RunResult run(FieldOptions o) {
    std::ostringstream out, err;
    const int status = run_field(o, out, err);
    return {status, out.str(), err.str()};
  }
  FieldOptions coarse(const std::string& case_path) const {
    FieldOptions o;
    o.case_path = case_path;
    o.mesh_scale = 3.0;
    return o;
  }
  // Every file output: p.csv, p.json, p.svg and the map m.svg.
  FieldOptions every_output(FieldOptions o) const {
    o.csv = path("p.csv");
    o.json = path("p.json");
    o.svg = path("p.svg");
    o.map = path("m.svg");
    return o;
  }
};

const char* const kBipole =
    "BIPOLE\nT2\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\n"
    "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n";

TEST_F(FieldRun, RefusedUnreadableAndBadOptions) {
  const RunResult refused = run(coarse(write("bad.dat", "T\nT\ne\n")));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, path("bad.dat") + ": *** METRIC-ENGLISH INCORRECTLY SPECIFIED ***\n");
  EXPECT_EQ(run(coarse(path("missing.dat"))).status, 2);
  fs::create_directories(dir_ / "folder.dat");
  EXPECT_EQ(run(coarse(path("folder.dat"))).status, 2);
  const std::string ok = write("ok.dat", kBipole);
  for (const auto& change :
       {+[](FieldOptions& o) { o.recombination = -1.0; },
        +[](FieldOptions& o) { o.mesh_scale = 0.0; }, +[](FieldOptions& o) { o.far_factor = 0.1; },
        +[](FieldOptions& o) { o.tolerance = 0.0; }}) {
    FieldOptions o = coarse(ok);
    change(o);
    const RunResult r = run(o);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err, "");
  }
}

TEST_F(FieldRun, RefusesOutputsThatOverwriteAnInputOrEachOtherBeforeSolving) {
  const std::string bipole = write("bipole.dat", kBipole);
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::optional<std::string> csv, json, svg, map;
    std::string message;
  };
  const std::string same = path("same.txt");
  // clang-format off
  const Case cases[] = {
      {bipole, {}, {}, {}, "--csv " + bipole + " is a case file: it would be overwritten"},
      {{}, dir_.string() + "/./bipole.dat", {}, {},
       "--json " + dir_.string() + "/./bipole.dat is a case file: it would be overwritten"},
      {same, same, {}, {}, "--csv and --json name the same output " + same},
      {{}, {}, same, same, "--svg and --map name the same output " + same},
      {"-", "-", {}, {}, "--csv and --json name the same output -"},
      {"/nonexistent/a.csv", {}, {}, {}, "--csv /nonexistent/a.csv: its folder does not exist"},
      {{}, {}, path("folder"), {}, "--svg " + path("folder") + ": is a folder"},
      {"", {}, {}, {}, "--csv needs a file name (or - for standard output)"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FieldOptions o = coarse(bipole);
    o.csv = c.csv;
    o.json = c.json;
    o.svg = c.svg;
    o.map = c.map;
    int iterations = 0;
    o.progress = [&](const Progress&) { ++iterations; };
    const RunResult r = run(o);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ionbelt-field: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(iterations, 0);  // refused before solving
    EXPECT_EQ(read(bipole), kBipole);
    EXPECT_FALSE(fs::exists(same));
  }
}

TEST_F(FieldRun, PrintsTheProfileAndCurrentsAndWritesTheFiles) {
  const FieldOptions o = every_output(coarse(write("bipole.dat", kBipole)));
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ENOM kV/m  EENH kV/m  CURG nA/m2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nPOS       500.0     yes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("converged after"), std::string::npos);
  const std::string csv = read(path("p.csv"));
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "x [m],ENOM [kV/m],EENH [kV/m],CURG [nA/m2],N+ [ions/cm3],N- [ions/cm3]");
  // Header and 9 points, then the emission model and the corona losses as comments.
  const std::string profile = csv.substr(0, csv.find("\n#") + 1);
  EXPECT_EQ(std::count(profile.begin(), profile.end(), '\n'), 10);
  EXPECT_EQ(csv.substr(profile.size(), csv.find('\n', profile.size()) - profile.size()),
            "# emission local");
  EXPECT_NE(csv.find("\n# corona loss [W/m],POS,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n# corona loss [W/m],total,"), std::string::npos) << csv;
  EXPECT_NE(r.out.find("emission local"), std::string::npos);
  const nlohmann::json doc = nlohmann::json::parse(read(path("p.json")));
  EXPECT_TRUE(doc["convergence"]["converged"].get<bool>());
  EXPECT_EQ(doc["settings"]["emission"], "local");
  // The loss is each pole's voltage times its supply's current, and adds up.
  double loss = 0.0;
  for (const nlohmann::json& b : doc["bundles"]) {
    EXPECT_NEAR(b["corona_loss_w_per_m"].get<double>(),
                1000.0 * b["kv"].get<double>() * b["supply_current_a_per_m"].get<double>(), 1e-12);
    EXPECT_GT(b["corona_loss_w_per_m"].get<double>(), 0.0);
    loss += b["corona_loss_w_per_m"].get<double>();
  }
  EXPECT_NEAR(doc["corona_loss_w_per_m"].get<double>(), loss, 1e-12);
  EXPECT_EQ(doc["points"].size(), 9u);
  const nlohmann::json& plus = doc["balance"]["positive"];
  const double emitted = plus["emitted_a_per_m"]["POS"].get<double>();
  EXPECT_GT(emitted, 0.0);
  EXPECT_NEAR(
      (plus["to_ground_a_per_m"].get<double>() +
       plus["to_conductors_a_per_m"]["NEG"].get<double>() +
       plus["to_far_boundary_a_per_m"].get<double>() + plus["recombined_a_per_m"].get<double>()) /
          emitted,
      1.0, 1e-4);
  EXPECT_EQ(read(path("p.svg")).substr(0, 4), "<svg");
  EXPECT_EQ(read(path("m.svg")).substr(0, 4), "<svg");

  FieldOptions dash = coarse(path("bipole.dat"));
  dash.csv = "-";
  const RunResult d = run(dash);
  EXPECT_EQ(d.out.substr(0, 6), "x [m],");
  EXPECT_NE(d.err.find("ENOM kV/m"), std::string::npos);  // the table moves aside
}

TEST_F(FieldRun, ACaseWithNoBundleInCoronaWritesEveryOutput) {
  // 100 kV on a 30 mm conductor 10 m up: 9 kV/cm at the surface, below 15.
  const FieldOptions o = every_output(
      coarse(write("low.dat", "LOW\nT2\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\nPOS 0 10 1 30 0 100\n")));
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nPOS       100.0      no         0.000"), std::string::npos) << r.out;
  const nlohmann::json doc = nlohmann::json::parse(read(path("p.json")));
  for (const char* species : {"positive", "negative"}) {
    const nlohmann::json& b = doc["balance"][species];
    EXPECT_EQ(b["emitted_a_per_m"]["POS"].get<double>(), 0.0) << species;
    EXPECT_EQ(b["to_conductors_a_per_m"]["POS"].get<double>(), 0.0) << species;
    EXPECT_EQ(b["recombined_a_per_m"].get<double>(), 0.0) << species;
  }
  EXPECT_EQ(read(path("m.svg")).substr(0, 4), "<svg");
  EXPECT_NE(read(path("p.csv")).find("\n0,"), std::string::npos);
}

}  // namespace
}  // namespace ionbelt::field
