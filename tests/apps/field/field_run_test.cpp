// The program ionbelt-field as a library call: refused and unreadable cases,
// options it refuses, the table it prints and the files it writes (coarse
// meshes keep the runs short).
#include "apps/field/field_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <cmath>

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
  // A refusal with status 2 and one message, before any iteration.
  static void expect_refused_before_solving(FieldOptions o, const std::string& message) {
    int iterations = 0;
    o.progress = [&](const Progress&) { ++iterations; };
    const RunResult r = run(o);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ionbelt-field: " + message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(iterations, 0);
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
  fs::create_symlink("o.csv", dir_ / "s.json");  // dangling: o.csv is written later
  // clang-format off
  const Case cases[] = {
      {bipole, {}, {}, {}, "--csv " + bipole + " is a case file: it would be overwritten"},
      {{}, dir_.string() + "/./bipole.dat", {}, {},
       "--json " + dir_.string() + "/./bipole.dat is a case file: it would be overwritten"},
      {same, same, {}, {}, "--csv and --json name the same output " + same},
      {{}, {}, same, same, "--svg and --map name the same output " + same},
      {"-", "-", {}, {}, "--csv and --json name the same output -"},
      {path("o.csv"), path("s.json"), {}, {}, "--csv and --json name the same output " + path("o.csv")},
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
    expect_refused_before_solving(o, c.message);
    EXPECT_EQ(read(bipole), kBipole);
    EXPECT_FALSE(fs::exists(same));
  }
}

TEST_F(FieldRun, PrintsTheProfileAndCurrentsAndWritesTheFiles) {
  const FieldOptions o = every_output(coarse(write("bipole.dat", kBipole)));
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // the mesh generator's messages only with --verbose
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
            "# emission mean");
  EXPECT_NE(csv.find("\n# corona loss [W/m],POS,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n# corona loss [W/m],total,"), std::string::npos) << csv;
  EXPECT_NE(r.out.find("emission mean"), std::string::npos);
  EXPECT_NE(r.out.find("\ncorona loss 1"), std::string::npos) << r.out;  // about 11 W/m
  // No subconductor gradients of an equivalent cylinder, and the table says so.
  EXPECT_NE(r.out.find("\nsurface gradients: with --subconductors (an equivalent cylinder's "
                       "surface field is not a subconductor's)\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(csv.find("surface gradients"), std::string::npos) << csv;
  const nlohmann::json doc = nlohmann::json::parse(read(path("p.json")));
  EXPECT_TRUE(doc["convergence"]["converged"].get<bool>());
  EXPECT_EQ(doc["settings"]["emission"], "mean");
  EXPECT_FALSE(doc["settings"]["subconductors"].get<bool>());
  EXPECT_FALSE(doc["bundles"][0].contains("surface_gradients_kv_per_cm"));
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
  dash.verbose = true;
  const RunResult d = run(dash);
  EXPECT_EQ(d.out.substr(0, 6), "x [m],");
  EXPECT_EQ(d.out.find("gmsh"), std::string::npos);
  EXPECT_NE(d.err.find("ENOM kV/m"), std::string::npos);  // the table moves aside
  EXPECT_NE(d.err.find("gmsh: Info: Meshing 2D"), std::string::npos);  // --verbose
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

// --subconductors meshes every subconductor and reports their surface
// gradients per bundle in the table, the CSV's comment lines and the JSON,
// the same numbers in each.
TEST_F(FieldRun, TheSubconductorsOptionReportsTheirSurfaceGradients) {
  FieldOptions o = every_output(coarse(write("bipole.dat", kBipole)));
  o.subconductors = true;
  o.emission = Emission::Local;  // every emitting subconductor node held at onset
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nsurface gradients kV/cm                  nominal                   "
                       "with space charge\n"
                       "bundle      n  onset     mean      max  mean max     mean      max  mean max\n"
                       "POS         4  15.00"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\nNEG         4  15.00"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("surface gradients: with --subconductors"), std::string::npos);
  const nlohmann::json doc = nlohmann::json::parse(read(path("p.json")));
  EXPECT_TRUE(doc["settings"]["subconductors"].get<bool>());
  const std::string csv = read(path("p.csv"));
  EXPECT_NE(csv.find("\n# surface gradients [kV/cm],bundle,subconductors,onset,nominal mean,"
                     "nominal max,nominal mean of maxima,mean,max,mean of maxima\n"),
            std::string::npos)
      << csv;
  for (const nlohmann::json& b : doc["bundles"]) {
    const std::string name = b["name"];
    SCOPED_TRACE(name);
    EXPECT_EQ(b["subconductors"], 4);
    EXPECT_EQ(b["subconductor_radius_m"].get<double>(), 0.0005 * 30.5f);
    EXPECT_NEAR(b["equivalent_radius_m"].get<double>(), 0.213, 5e-4);  // the case's, as before
    const nlohmann::json& nominal = b["surface_gradients_kv_per_cm"]["nominal"];
    const nlohmann::json& with = b["surface_gradients_kv_per_cm"]["space_charge"];
    // Nominal: above onset (both poles are in corona), the rule's order: mean
    // < mean of the maxima < max. With space charge the largest at onset.
    const double onset = b["onset_gradient_kv_per_cm"].get<double>();
    EXPECT_EQ(onset, 15.0);
    EXPECT_GT(nominal["mean"].get<double>(), onset);
    EXPECT_LT(nominal["mean"].get<double>(), nominal["mean_of_maxima"].get<double>());
    EXPECT_LT(nominal["mean_of_maxima"].get<double>(), nominal["max"].get<double>());
    EXPECT_NEAR(with["max"].get<double>(), onset, 0.01 * onset);
    EXPECT_LT(with["mean"].get<double>(), nominal["mean"].get<double>());
    // The CSV's line for the bundle holds the JSON's numbers.
    char line[400];
    std::snprintf(line, sizeof line, "\n# surface gradients [kV/cm],%s,4,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n",
                  name.c_str(), onset, nominal["mean"].get<double>(), nominal["max"].get<double>(),
                  nominal["mean_of_maxima"].get<double>(), with["mean"].get<double>(),
                  with["max"].get<double>(), with["mean_of_maxima"].get<double>());
    EXPECT_NE(csv.find(line), std::string::npos) << line << csv;
  }
}

// Every option out of its range is refused with its own message, in the
// shared checks' words, before the case is read: status 2, nothing solved.
TEST_F(FieldRun, RefusesEachBadOptionWithItsOwnMessage) {
  const std::string ok = write("ok.dat", kBipole);
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  struct Case {
    std::function<void(FieldOptions&)> change;
    std::string message;
  };
  // clang-format off
  const Case cases[] = {
      {[](FieldOptions& o) { o.tolerance = 10; }, "--tolerance must be between 1e-10 and 0.01, not 10"},
      {[&](FieldOptions& o) { o.tolerance = inf; }, "--tolerance must be between 1e-10 and 0.01, not inf"},
      {[](FieldOptions& o) { o.tolerance = 0; }, "--tolerance must be between 1e-10 and 0.01, not 0"},
      {[&](FieldOptions& o) { o.recombination = inf; }, "--recombination must be between 0 and 1e-09 [m3/s], not inf"},
      {[](FieldOptions& o) { o.recombination = -1; }, "--recombination must be between 0 and 1e-09 [m3/s], not -1"},
      {[&](FieldOptions& o) { o.recombination = nan; }, "--recombination must be between 0 and 1e-09 [m3/s], not nan"},
      {[](FieldOptions& o) { o.wind = 1e9; }, "--wind must be between -100 and 100 [m/s], not 1000000000"},
      {[&](FieldOptions& o) { o.wind = nan; }, "--wind must be between -100 and 100 [m/s], not nan"},
      {[](FieldOptions& o) { o.mesh_scale = 0.04; }, "--mesh-scale must be between 0.05 and 10, not 0.04"},
      {[&](FieldOptions& o) { o.mesh_scale = nan; }, "--mesh-scale must be between 0.05 and 10, not nan"},
      {[](FieldOptions& o) { o.far_factor = 0.1; }, "--far-factor must be between 0.5 and 20, not 0.1"},
      {[&](FieldOptions& o) { o.far_factor = inf; }, "--far-factor must be between 0.5 and 20, not inf"},
      {[](FieldOptions& o) { o.ground = GroundSpec{0, 10, 0}; }, "--ground: STEP 0 does not lead from 0 to 10"},
      {[](FieldOptions& o) { o.ground = GroundSpec{-50, 50.1f, 0.1f}; }, "--ground gives more than 1000 points"},
      {[&](FieldOptions& o) { o.ground = GroundSpec{0, static_cast<float>(inf), 1}; },
       "--ground needs three finite numbers FROM:TO:STEP, not 0:inf:1"},
      {[](FieldOptions& o) { o.tolerance = 10; o.wind = -200; },
       "--wind must be between -100 and 100 [m/s], not -200\nionbelt-field: --tolerance must be between 1e-10 and 0.01, not 10"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FieldOptions o = coarse(ok);
    c.change(o);
    expect_refused_before_solving(o, c.message);
  }
  // The ends of every range are accepted.
  for (const auto& change :
       {+[](FieldOptions& o) { o.mesh_scale = 0.05; }, +[](FieldOptions& o) { o.mesh_scale = 10; },
        +[](FieldOptions& o) { o.far_factor = 0.5; }, +[](FieldOptions& o) { o.far_factor = 20; },
        +[](FieldOptions& o) { o.tolerance = 0.01; }, +[](FieldOptions& o) { o.tolerance = 1e-10; },
        +[](FieldOptions& o) { o.wind = -100; }, +[](FieldOptions& o) { o.wind = 100; },
        +[](FieldOptions& o) { o.recombination = 0; },
        +[](FieldOptions& o) { o.recombination = 1e-9; },
        +[](FieldOptions& o) { o.ground = GroundSpec{-49.95f, 49.95f, 0.1f}; }}) {
    FieldOptions o = coarse(ok);
    change(o);
    EXPECT_EQ(field_option_problems(o), std::vector<std::string>{});
  }
}

// Geometry no mesh can mean anything for is refused before meshing, in the
// shared checks' words (as ionbelt-profile refuses it), one line per fault.
TEST_F(FieldRun, RefusesImpossibleGeometryBeforeMeshing) {
  struct Case {
    const char* what;
    std::string bundles;
    std::vector<std::string> messages;
    bool subconductors = false;
  };
  const Case cases[] = {
      {"overlapping poles", "POS -0.2 15 4 30.5 45.7 500\nNEG 0.2 15 4 30.5 45.7 -500\n",
       {"bundles 1 (POS) and 2 (NEG) overlap: their centres are 0.4 m apart, their equivalent "
        "radii add up to 0.426 m"}},
      {"into the ground", "POS -6 0.1 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n",
       {"bundle 1 (POS) reaches the ground: its centre is 0.1 m high, its equivalent radius "
        "0.213 m"}},
      {"1e6 m out", "POS -1e6 15 4 30.5 45.7 500\nNEG 1e6 15 4 30.5 45.7 -500\n",
       {"bundle 1 (POS) is too far out: its centre is at x -1e+06 m, 15 m high; at most 2e+04 m "
        "either way",
        "bundle 2 (NEG) is too far out: its centre is at x 1e+06 m, 15 m high; at most 2e+04 m "
        "either way"}},
      // No surface field means anything there, with or without --subconductors.
      {"subconductors closer than their diameter, as equivalent cylinders",
       "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 2 -500\n",
       {"bundle 2 (NEG): its subconductors overlap: their spacing is 0.02 m, their diameter "
        "0.0305 m"}},
      {"7 mm above the ground", "POS -6 0.22 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n",
       {"bundle 1 (POS) is too close to the ground for its voltage: a clear gap of 0.007 m with "
        "500 kV across it, a mean field of 714 kV/cm: air breaks down above 32.4 kV/cm across "
        "such a gap even in a uniform field, so no such line exists"}},
      // Refused for --subconductors only (the line charges take them).
      {"2.5 subconductors", "POS -6 15 2.5 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n",
       {"bundle 1 (POS) has 2.5 subconductors: --subconductors meshes each one and needs a whole "
        "number from 1 to 100"},
       true},
      {"subconductors closer than their diameter",
       "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 2 -500\n",
       {"bundle 2 (NEG): its subconductors overlap: their spacing is 0.02 m, their diameter "
        "0.0305 m"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file =
        write("g.dat", std::string("G\nT2\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\n") + c.bundles);
    FieldOptions o = every_output(coarse(file));
    o.subconductors = c.subconductors;
    int iterations = 0;
    o.progress = [&](const Progress&) { ++iterations; };
    const RunResult r = run(o);
    EXPECT_EQ(r.status, 1);
    std::string expected;
    for (const std::string& m : c.messages) {
      expected += file + ": " + m + "\n";
    }
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(iterations, 0);
    EXPECT_FALSE(fs::exists(path("p.csv")));
  }
  // Ions that drift against the field, as the companion refuses them.
  FieldOptions o = coarse(write("m.dat", "M\nT2\nM\n15 -1.5 15 1.8\n-20 20 5\n0.1\n"
                                         "POS -6 15 4 30.5 45.7 500\n"));
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            path("m.dat") + ": the positive ion mobility must be above 0 [cm2/(V s)], not -1.5\n");
}

TEST_F(FieldRun, CaseTextInLatin1ReachesEveryOutputAsItsLetters) {
  // "ÆRØ" of a Latin-1 case file: the same letters in the table (its column
  // six letters wide), the CSV, the JSON and both plots.
  const std::string aero = "\xc3\x86R\xc3\x98";
  FieldOptions o = every_output(coarse(write(
      "aero.dat", "\xc6R\xd8\nT2\nM\n15 1.5 15 1.8\n-20 20 5\n0.1\n"
                  "\xc6R\xd8 -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n")));
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n" + aero + "       500.0     yes"), std::string::npos) << r.out;
  EXPECT_NE(read(path("p.csv")).find("\n# corona loss [W/m]," + aero + ","), std::string::npos);
  const nlohmann::json doc = nlohmann::json::parse(read(path("p.json")));
  EXPECT_EQ(doc["case"]["titles"][0], aero);
  EXPECT_EQ(doc["bundles"][0]["name"], aero);
  for (const char* plot : {"p.svg", "m.svg"}) {
    const std::string svg = read(path(plot));
    EXPECT_NE(svg.find(">" + aero + "<"), std::string::npos) << plot;
    EXPECT_EQ(svg.find("?R?"), std::string::npos) << plot;
  }
}

TEST_F(FieldRun, TellsItsStagesAndEachIterationWithItsTarget) {
  // The progress line shows the mesh generator at work, then each iteration
  // with the tolerance it must reach.
  FieldOptions o = coarse(write("b.dat", kBipole));
  o.tolerance = 1e-3;
  std::vector<Progress> told;
  o.progress = [&](const Progress& p) { told.push_back(p); };
  EXPECT_EQ(run(o).status, 0);
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(progress_text(told[0]), "meshing");
  EXPECT_EQ(progress_text(told[1]), "preparing the solver");
  Progress last = told.back();
  EXPECT_EQ(last.stage, Progress::Stage::Iterating);
  EXPECT_EQ(last.tolerance, 1e-3);
  last.iteration = 12;
  last.residual = 0.0032149;
  EXPECT_EQ(progress_text(last), "iteration 12, largest relative change 0.00321 (target 0.001)");
}

// A run that does not converge says so in every output, and exits with 4.
TEST_F(FieldRun, ANotConvergedRunIsMarkedInEveryOutput) {
  FieldOptions o = every_output(coarse(write("bipole.dat", kBipole)));
  o.max_iterations = 2;
  // The program clears its progress line when told the solution is there:
  // before anything is printed.
  std::ostringstream out, err;
  std::optional<std::string> printed;
  o.solved = [&] { printed = out.str() + err.str(); };
  const RunResult r{run_field(o, out, err), out.str(), err.str()};
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(printed, std::string());
  EXPECT_NE(r.out.find("; NOT converged after 2 iterations (largest relative change "),
            std::string::npos)
      << r.out;
  const std::string csv = read(path("p.csv"));
  EXPECT_EQ(csv.rfind("# NOT converged after 2 iterations (largest relative change ", 0), 0u)
      << csv;
  EXPECT_NE(csv.find("): these values are not a solution\nx [m],ENOM"), std::string::npos) << csv;
  EXPECT_FALSE(nlohmann::json::parse(read(path("p.json")))["convergence"]["converged"].get<bool>());
  EXPECT_NE(read(path("p.svg")).find("NOT converged after 2 iterations"), std::string::npos);
  EXPECT_NE(read(path("m.svg")).find("NOT converged after 2 iterations"), std::string::npos);
}

// --ground replaces the case's row (any length up to 1000 points); a case
// whose own row the reader cut at 100 points is told so, in the companion's
// words.
TEST_F(FieldRun, TheGroundOptionReplacesTheRowAndACutRowIsTold) {
  const std::string wide = write(
      "wide.dat", "W\nT2\nM\n15 1.5 15 1.8\n-60 60 1\n0.1\nPOS 0 10 1 30 0 100\n");
  FieldOptions o = coarse(wide);
  o.csv = path("p.csv");
  o.json = path("p.json");
  RunResult r = run(o);
  EXPECT_TRUE(nlohmann::json::parse(read(path("p.json")))["case"]["ground_row_cut_at_100"].get<bool>());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string note =
      wide + ": the case's ground row goes on beyond 100 points; the program stops there and so "
             "does this table (--ground FROM:TO:STEP runs the whole row)\n";
  EXPECT_NE(r.out.find(note), std::string::npos) << r.out;
  // Lines of the profile: those that are not comments (the emission model
  // and the losses follow it as comments).
  const auto rows = [](const std::string& text) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      n += line.empty() || line[0] != '#' ? 1 : 0;
    }
    return n;
  };
  std::string csv = read(path("p.csv"));
  EXPECT_EQ(rows(csv), 101);  // header and 100 points
  o.ground = GroundSpec{-60, 60, 1};
  r = run(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("beyond 100 points"), std::string::npos) << r.out;
  EXPECT_FALSE(nlohmann::json::parse(read(path("p.json")))["case"]["ground_row_cut_at_100"].get<bool>());
  csv = read(path("p.csv"));
  EXPECT_EQ(rows(csv), 122);  // header and 121 points
  EXPECT_NE(csv.find("\n60,"), std::string::npos);
}

// A value too wide for its column fills it with asterisks, after a blank:
// no two values ever run together.
TEST_F(FieldRun, AValueTooWideForItsColumnIsAsterisks) {
  // 1e6 kV, 500 m up: 20 kV/cm across the air below, which holds it.
  FieldOptions o = coarse(write(
      "huge.dat", "H\nT2\nM\n15 1.5 15 1.8\n-20 20 20\n0.1\nPOS 0 500 1 30 0 1e6\n"));
  o.max_iterations = 1;
  const RunResult r = run(o);
  EXPECT_NE(r.out.find("\nPOS    ********     yes"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("yes1"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace ionbelt::field
