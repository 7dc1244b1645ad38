// The companion tool run in-process through run_profile: verdicts and exit
// statuses, cases whose points have no result, the clearance in every output,
// the ground row, and the output paths it refuses.
#include "apps/profile/profile_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "support/run_result.h"
#include "support/work_folder.h"

namespace ionbelt {
namespace {

namespace fs = std::filesystem;

// Drives run_profile inside the test process: each test takes an example case or writes its own
// into the work folder, fills a ProfileOptions, and checks the returned status, both text streams
// and the files written. The helpers form a chain: bipole makes a case file, with turns paths and
// limits into options, a test changes single settings, and run executes the result. The status is
// the main verdict: 0 when the set limits hold or none is set, 1 for a refused case, 2 for an
// unreadable case or a bad output path, and 3 for a limit exceeded or not confirmed.
class ProfileRun : public WorkFolderTest {
 protected:
  // The bipole example with other onset gradients, ground row, increment or
  // positive bundle.
  std::string bipole(const char* name, const std::string& onset = "15 1.5 15 1.8",
                     const std::string& row = "-30 30 1", const std::string& step = "0.1",
                     const std::string& pos = "POS -6 15 4 30.5 45.7 500") const {
    // With M on the third line the units are metric: "POS -6 15 4 30.5 45.7 500" is a bundle at x
    // -6 m, 15 m high, of four subconductors 30.5 mm in diameter and 45.7 cm apart, at 500 kV. The
    // negative bundle stays fixed at x 6 m, so a test that moves the positive one sets the
    // distance between them.
    return write(name, "BIPOLE\nT2\nM\n" + onset + "\n" + row + "\n" + step + "\n" + pos +
                           "\nNEG 6 15 4 30.5 45.7 -500\n");
  }
  // Takes the options by value, so the thread count set here stays out of the caller's object and
  // a test can change and run the same options again. Pointers inside them, such as
  // settings.progress, still reach the caller's objects.
  static RunResult run(ProfileOptions options) {
    options.settings.threads = Threads(2);
    std::ostringstream out, err;
    const int status = run_profile(options, out, err);
    return {status, out.str(), err.str()};
  }
  // The order inside Limits matters to callers that use braces: the first value limits the field,
  // the second the current. Noise and interference limits are set by name afterwards.
  static ProfileOptions with(std::vector<std::string> cases, Limits limits = {}) {
    ProfileOptions o;
    o.cases = std::move(cases);
    o.limits = limits;
    return o;
  }
};

TEST_F(ProfileRun, LimitVerdictsSetTheExitStatus) {
  struct Case {
    Limits limits;
    int status;
    const char* field;
    const char* current;
  };
  // The same maxima, 19.97 and 33.30, are judged against different limits. Limits of 25 and 40
  // both hold, a field limit of 15 is exceeded, and so is a current limit of 30. A limit that is
  // not set shows "-" and leaves the status at 0.
  const Case cases[] = {
      {{}, 0, "-", "-"},
      {{25.0, 40.0}, 0, "holds", "holds"},
      {{15.0, std::nullopt}, 3, "EXCEEDED", "-"},
      {{std::nullopt, 30.0}, 3, "-", "EXCEEDED"},
  };
  for (const Case& c : cases) {
    ProfileOptions o = with({example("bipole.dat")}, c.limits);
    use_program_iteration(o.settings);  // the report's 19.97 and 33.30
    const RunResult r = run(o);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.out.find("         19.97   -10.00 m             33.30     8.00 m  "),
              std::string::npos)
        << r.out;
    // The blanks around the word matter for "-": without them it would also match the sign in
    // "-10.00 m".
    EXPECT_NE(r.out.find(std::string("  ") + c.field + " "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.current), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(ProfileRun, SeveralCasesGiveOneLineEach) {
  // The third line of a case names the units, and "e" is neither of the accepted choices, so this
  // file can be read but its content is refused.
  const std::string refused = write("bad.dat", "T\nT\ne\n");
  const RunResult r =
      run(with({example("bipole.dat"), example("monopole.dat"), refused, path("missing.dat")},
               {20.0, std::nullopt}));
  EXPECT_EQ(r.status, 2);  // an unreadable file outweighs a refusal and the verdicts
  // The two failures are told differently: a refusal starts with the path of the case, an
  // unreadable file with the program's name. They come in the order in which the cases were given.
  EXPECT_EQ(r.err, refused + ": *** METRIC-ENGLISH INCORRECTLY SPECIFIED ***\n" +
                       "ionbelt-profile: cannot read the case file " + path("missing.dat") + "\n");
  std::istringstream lines(r.out);
  // One table line for each case, in the order given. The two that fail keep their line, so later
  // results do not move up.
  std::string header, line[4];
  std::getline(lines, header);
  for (std::string& l : line) {
    std::getline(lines, l);
  }
  EXPECT_NE(line[0].find("bipole.dat"), std::string::npos);
  EXPECT_NE(line[1].find("monopole.dat"), std::string::npos);
  EXPECT_NE(line[1].find(" ft "), std::string::npos);
  EXPECT_NE(line[2].find("refused"), std::string::npos);
  EXPECT_NE(line[3].find("unreadable"), std::string::npos);
}

TEST_F(ProfileRun, PointsWithoutAResultMakeTheVerdictUnknown) {
  struct Case {
    const char* what;
    std::string file;
    const char* note;
  };
  // The row from -30 to 30 m by 1 m has 61 points. An onset gradient of 20.6 kV/cm leaves 60 of
  // them unconverged under this iteration.
  const Case cases[] = {
      {"just above onset, the program's iteration", bipole("near.dat", "20.6 1.5 20.6 1.8"),
       "60 of 61 ground points without a result (60 unconverged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Limits far above any level of this line: no point can exceed them, so only the missing
    // results can keep the verdicts from holding.
    ProfileOptions o = with({c.file}, {1000.0, 1000.0});
    use_program_iteration(o.settings);
    const RunResult r = run(o);
    // A verdict that cannot be given counts like an exceeded limit, so a script that tests for 0
    // does not take missing results as a pass.
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("UNKNOWN   UNKNOWN"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("holds"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.note), std::string::npos) << r.out;
  }
}

TEST_F(ProfileRun, ACaseWithoutCoronaSaysSo) {
  // An onset gradient of 40 kV/cm keeps both bundles out of corona. The current limit of 1 then
  // holds because there is no current, unlike the UNKNOWN given when results are missing.
  const RunResult r = run(with({bipole("below.dat", "40 1.5 40 1.8")}, {25.0, 1.0}));
  EXPECT_EQ(r.status, 0);
  // The nominal field's largest value, and no current column of zeros.
  EXPECT_NE(r.out.find("           7.85   -10.00 m         no corona              holds     holds"),
            std::string::npos)
      << r.out;
}

TEST_F(ProfileRun, BundlesInCoronaWithoutACurrentResultSayNoResult) {
  // 5000 steps of 1 mm end 5 m above the ground: -10 and 10 m have no
  // result, the midpoint's vanishing field is one, without a current.
  ProfileOptions o = with({bipole("steps.dat", "15 1.5 15 1.8", "-10 10 10", "0.001")});
  // With an increment of 0.001 m, 5000 steps cover 5 m, while the bundles hang 15 m high, so the
  // limit is reached long before a bundle is.
  o.settings.max_steps = 5000;
  o.json = path("steps.json");
  const RunResult r = run(o);
  EXPECT_NE(r.out.find("           0.00     0.00 m         no result"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("no corona"), std::string::npos) << r.out;
  const nlohmann::json doc = nlohmann::json::parse(read(path("steps.json")));
  // Corona true together with a null current is what separates this case from one below onset. The
  // table makes the same distinction with "no result" and "no corona".
  EXPECT_TRUE(doc["check"]["corona"].get<bool>());
  EXPECT_TRUE(doc["check"]["largest_current"].is_null());
}

TEST_F(ProfileRun, ClearanceWithAFineIncrementAndInEveryOutput) {
  // 0.01 m: the flux lines of tall raises need far more than 5000 steps.
  ProfileOptions o = with({bipole("fine.dat", "15 1.5 15 1.8", "-30 30 1", "0.01")}, {15.0, 20.0});
  o.clearance = true;
  o.csv = path("raised.csv");
  o.json = path("raised.json");
  o.svg = path("raised.svg");
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 3);  // the case as given exceeds the limits
  // The search text stops after "3." so that the decimals stay free. Its first 22 characters end
  // just before the number, which is why the number is read from at + 22 below.
  const std::size_t at = r.out.find("raise every bundle by 3.");
  ASSERT_NE(at, std::string::npos) << r.out;
  const nlohmann::json doc = nlohmann::json::parse(read(path("raised.json")));
  EXPECT_EQ(doc["clearance"]["outcome"], "found");
  const double raise = doc["clearance"]["raise_m"].get<double>();
  // Compares the first four characters of both numbers, so a raise of 3.1 m, which to_string
  // writes as "3.100000", must be shown as "3.10". The JSON value is cut, not rounded.
  EXPECT_EQ(r.out.substr(at + 22, 4), std::to_string(raise).substr(0, 4));
  // The other outputs describe the raised line, so the raise in the settings must equal the one
  // found, and the verdicts below hold although the exit status is 3.
  EXPECT_EQ(doc["settings"]["raise_m"].get<double>(), raise);
  EXPECT_EQ(doc["check"]["field_verdict"], "holds");
  EXPECT_EQ(doc["check"]["current_verdict"], "holds");
  // The CSV is the raised profile: its current never exceeds 20 nA/m2.
  std::istringstream csv(read(path("raised.csv")));
  std::string line;
  std::getline(csv, line);
  int rows = 0;
  while (std::getline(csv, line)) {
    // Finds the third comma, and the number after it is the fourth column, the current. In
    // "a,b,c,d" the commas are at 1, 3 and 5, and the text from 6 is "d". Adding a column before
    // the current would make this read the wrong one.
    const std::size_t c3 = line.find(',', line.find(',', line.find(',') + 1) + 1);
    // The current is negative on one side of the line, so its size is compared. Without fabs each
    // negative value would pass, however large.
    EXPECT_LE(std::fabs(std::stod(line.substr(c3 + 1))), 20.0) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 61);
  EXPECT_EQ(read(path("raised.svg")).substr(0, 4), "<svg");
}

TEST_F(ProfileRun, GroundRowCutAt100IsToldAndCanBeReplaced) {
  const std::string wide = bipole("wide.dat", "15 1.5 15 1.8", "-60 60 1");
  const RunResult cut = run(with({wide}));
  EXPECT_NE(cut.out.find("ground row goes on beyond 100 points"), std::string::npos) << cut.out;

  ProfileOptions o = with({wide});
  // A row given in the settings replaces the one in the case file and is not cut at 100 points:
  // -60 to 60 m by 1 m gives all 121.
  o.settings.ground = GroundSpec{-60, 60, 1};
  o.csv = path("all.csv");
  const RunResult all = run(o);
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.out.find("beyond 100 points"), std::string::npos);
  std::istringstream csv(read(path("all.csv")));
  std::string line, last;
  // Starts at -1 so that the header line brings the count to 0 and only data rows are counted.
  int rows = -1;
  while (std::getline(csv, line)) {
    last = line;
    ++rows;
  }
  EXPECT_EQ(rows, 121);
  // The count alone would not show where the row ends, so the last line must also start at x = 60.
  EXPECT_EQ(last.substr(0, 3), "60,");
}

TEST_F(ProfileRun, OutputPathsThatWouldLoseDataAreRefused) {
  const std::string victim = bipole("victim.dat");
  // The content is taken before any run and compared after each one, because a refusal that came
  // only after the output was opened could already have emptied the case file.
  const std::string before = read(victim);
  struct Case {
    const char* what;
    std::optional<std::string> csv, json, svg;
  };
  const Case cases[] = {
      {"output is the case", victim, std::nullopt, std::nullopt},
      {"same case under another name", dir_.string() + "/./victim.dat", std::nullopt, std::nullopt},
      {"two outputs one file", path("a.out"), path("a.out"), std::nullopt},
      {"two outputs on standard output", std::string("-"), std::nullopt, std::string("-")},
      {"empty path", std::string(""), std::nullopt, std::nullopt},
      {"folder missing", std::string("/nonexistent/a.csv"), std::nullopt, std::nullopt},
      {"a folder", std::nullopt, std::nullopt, dir_.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileOptions o = with({victim});
    o.csv = c.csv;
    o.json = c.json;
    o.svg = c.svg;
    const RunResult r = run(o);
    EXPECT_EQ(r.status, 2);
    // Nothing in the table means the paths were refused before any result was printed.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
    EXPECT_EQ(read(victim), before);
    // Checked after each case, though only "two outputs one file" names a.out: a refused pair must
    // not leave even an empty file behind.
    EXPECT_FALSE(fs::exists(path("a.out")));
  }
}

TEST_F(ProfileRun, BundlesThatOverlapOrReachTheGroundAreRefused) {
  const std::string close =
      bipole("close.dat", "15 1.5 15 1.8", "-30 30 1", "0.1", "POS 5.999 15 4 30.5 45.7 500");
  const std::string low =
      bipole("low.dat", "15 1.5 15 1.8", "-30 30 1", "0.1", "POS -6 0.1 4 30.5 45.7 500");
  // Both cases go into one run to show that a refusal does not stop the ones after it. Each bundle
  // has an equivalent radius of 0.213 m: centres 0.001 m apart are closer than the sum, 0.426 m,
  // and a height of 0.1 m is below a single radius.
  const RunResult r = run(with({close, low}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, close +
                       ": bundles 1 (POS) and 2 (NEG) overlap: their centres are 0.001 m apart, "
                       "their equivalent radii add up to 0.426 m\n" +
                       low +
                       ": bundle 1 (POS) reaches the ground: its centre is 0.1 m high, its "
                       "equivalent radius 0.213 m\n");
}

// The shared geometry checks as the companion meets them: subconductors
// that overlap, a gap air cannot hold, a bundle or a row edge beyond the
// extent. Refused, with no verdict.
TEST_F(ProfileRun, GeometryNoLineHasIsRefusedWithItsGap) {
  // The spacing is given in centimetres and the diameter in millimetres: 3 cm is 0.03 m, just less
  // than 30.5 mm, or 0.0305 m.
  const std::string overlap =
      bipole("overlap.dat", "15 1.5 15 1.8", "-30 30 1", "0.1", "POS -6 15 4 30.5 3 500");
  // At 5.573 m the centres are 0.427 m apart, just more than the 0.426 m of both radii, so the
  // bundles do not overlap. The gap of about 1 mm left between them has 1000 kV across it and is
  // refused for that instead.
  const std::string gap =
      bipole("gap.dat", "15 1.5 15 1.8", "-30 30 1", "0.1", "POS 5.573 15 4 30.5 45.7 500");
  const std::string far =
      bipole("far.dat", "15 1.5 15 1.8", "-30 30 1", "0.1", "POS -1e30 15 4 30.5 45.7 500");
  // Voltages whose line charges are beyond single precision: no air holds them.
  const std::string huge =
      bipole("huge.dat", "15 1.5 15 1.8", "-10 10 5", "0.1", "POS -6 15 4 30.5 45.7 3e38");
  Limits limits;
  limits.max_noise = 200.0;
  limits.max_ri = 200.0;
  const RunResult r = run(with({overlap, gap, far, huge}, limits));
  EXPECT_EQ(r.status, 1);
  // Four cases give five messages, since the huge voltage fails both towards the ground and
  // towards the other bundle. The text is compared whole, so a change in wording, rounding or
  // order of the checks shows up here.
  EXPECT_EQ(r.err,
            overlap +
                ": bundle 1 (POS): its subconductors overlap: their spacing is 0.03 m, their "
                "diameter 0.0305 m\n" +
                gap +
                ": bundles 1 (POS) and 2 (NEG) are too close for their voltages: a clear gap of "
                "0.000996 m with 1000 kV across it, a mean field of 1e+04 kV/cm: air breaks "
                "down above 45.6 kV/cm across such a gap even in a uniform field, so no such "
                "line exists\n" +
                far +
                ": bundle 1 (POS) is too far out: its centre is at x -1e+30 m, 15 m high; at "
                "most 2e+04 m either way\n" +
                huge +
                ": bundle 1 (POS) is too close to the ground for its voltage: a clear gap of "
                "14.8 m with 3e+38 kV across it, a mean field of 2.03e+35 kV/cm: air breaks down "
                "above 24.5 kV/cm across such a gap even in a uniform field, so no such line "
                "exists\n" +
                huge +
                ": bundles 1 (POS) and 2 (NEG) are too close for their voltages: a clear gap of "
                "11.6 m with 3e+38 kV across it, a mean field of 2.59e+35 kV/cm: air breaks down "
                "above 24.6 kV/cm across such a gap even in a uniform field, so no such line "
                "exists\n");
  EXPECT_EQ(r.out.find("holds"), std::string::npos);

  ProfileOptions edge = with({example("bipole.dat")}, limits);
  // One row edge value stands for both sides of the line, which is why the message names -1e+30
  // and +1e+30 m. The case itself is a valid one, so the refusal comes from the setting alone.
  edge.settings.row_edge = 1e30;
  const RunResult e = run(edge);
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, example("bipole.dat") +
                       ": the row edge is too far out: it is at x -1e+30 m and +1e+30 m; at most "
                       "2e+04 m either way\n");
  EXPECT_EQ(e.out.find("holds"), std::string::npos);
}

// The values of one CSV column, found by its header.
std::vector<std::string> csv_column(const std::string& csv, const std::string& header) {
  std::istringstream in(csv);
  std::string line;
  std::vector<std::string> titles, values;
  const auto fields = [](const std::string& text) {
    std::vector<std::string> f;
    std::istringstream row(text);
    for (std::string cell; std::getline(row, cell, ',');) {
      f.push_back(cell);
    }
    // getline gives no cell after a final comma, so the empty last one is added here: "1,2," must
    // give three cells. Without it, reading an empty last column would go past the end of the row.
    if (!text.empty() && text.back() == ',') {
      f.emplace_back();
    }
    return f;
  };
  std::getline(in, line);
  titles = fields(line);
  const auto at = std::find(titles.begin(), titles.end(), header);
  EXPECT_NE(at, titles.end()) << header;
  // EXPECT_NE records the failure but goes on, so the function must return here itself. A header
  // that is not found gives an empty list.
  if (at == titles.end()) {
    return values;
  }
  while (std::getline(in, line)) {
    // at() throws on a row shorter than the header, so a malformed line fails the test instead of
    // reading outside the vector.
    values.push_back(fields(line).at(static_cast<std::size_t>(at - titles.begin())));
  }
  return values;
}

// Noise and interference outside their formulas' valid range are marked as
// such in every output, and never let a limit hold: subconductors 10 cm
// apart at 1.525 cm radius (s/r 6.6, where the bundle rule's gradient is not
// accurate), and the example over a row out to 5 km (interference more than
// 100 m from the positive pole, noise below 0 dB(A)) and a row edge at 3 km.
TEST_F(ProfileRun, LevelsOutsideTheirFormulasRangeAreMarkedInEveryOutput) {
  // All four limits lie far above any level of these lines, so an UNKNOWN verdict can come only
  // from the range marks and not from a level near its limit.
  Limits limits{1000.0, 1000.0};
  limits.max_noise = 200.0;
  limits.max_ri = 200.0;
  struct Case {
    const char* what;
    ProfileOptions options;
    const char* noise_mark;  // on every point, "" when none
    const char* ri_mark;
    std::vector<std::string> in_summary;
  };
  ProfileOptions tight = with(
      {bipole("tight.dat", "15 1.5 15 1.8", "-30 30 5", "0.1", "POS -6 15 4 30.5 10 500")}, limits);
  ProfileOptions wide = with({example("bipole.dat")}, limits);
  // Five points, at -5000, -2500, 0, 2500 and 5000 m. Only the middle one is near the line, which
  // gives the 4 marked noise points expected in the summary.
  wide.settings.ground = GroundSpec{-5000.0f, 5000.0f, 2500.0f};
  wide.settings.row_edge = 3000.0;
  const Case cases[] = {
      {"gradient", tight, "gradient", "gradient",
       {"dB(A) (OUT OF RANGE: gradient)", "dB (OUT OF RANGE: gradient)",
        "audible noise outside its formula's valid range at 13 points (gradient)",
        "radio interference at the reporting point outside its formula's valid range (gradient)"}},
      {"distance and negative", wide, "", "",
       {"audible noise outside its formula's valid range at 4 points (negative)",
        "noise L50 up to -38.9 dB(A) (OUT OF RANGE: negative), interference up to -22.8 dB (OUT OF "
        "RANGE: distance)",
        "radio interference at the row edge at 2 points outside its formula's valid range "
        "(distance)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileOptions o = c.options;
    o.csv = path("o.csv");
    o.json = path("o.json");
    o.svg = path("o.svg");
    const RunResult r = run(o);
    EXPECT_EQ(r.status, 3);  // a limit not confirmed
    // Four words in a row stand for field, current, noise and interference. Some of them may hold,
    // but not all four.
    EXPECT_EQ(r.out.find("holds     holds     holds     holds"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("UNKNOWN"), std::string::npos) << r.out;
    for (const std::string& text : c.in_summary) {
      EXPECT_NE(r.out.find(text), std::string::npos) << text << '\n' << r.out;
    }
    const std::string csv = read(path("o.csv"));
    const std::vector<std::string> an = csv_column(csv, "AN out of range");
    const std::vector<std::string> ri = csv_column(csv, "RI out of range");
    const nlohmann::json doc = nlohmann::json::parse(read(path("o.json")));
    // The loop indexes the CSV cells and the JSON points with the same k, so it must not start
    // when the counts differ.
    ASSERT_EQ(an.size(), doc["points"].size());
    for (std::size_t k = 0; k < an.size(); ++k) {
      const nlohmann::json& p = doc["points"][k];
      // A level within its range is null in the JSON and an empty cell in the CSV, so null is
      // turned into an empty string before the two are compared.
      const std::string json_an = p["AN_out_of_range"].is_null() ? "" : p["AN_out_of_range"];
      const std::string json_ri = p["RI_out_of_range"].is_null() ? "" : p["RI_out_of_range"];
      EXPECT_EQ(an[k], json_an) << k;
      EXPECT_EQ(ri[k], json_ri) << k;
      // Only the tight bundle has one reason that applies to every point. The wide row mixes
      // marked and unmarked points, so its columns are compared in full after the loop.
      if (*c.noise_mark != '\0') {
        EXPECT_EQ(an[k], c.noise_mark) << k;
        EXPECT_EQ(ri[k], c.ri_mark) << k;
      }
    }
    EXPECT_EQ(doc["check"]["noise_verdict"], "UNKNOWN");
    EXPECT_FALSE(doc["check"]["noise_out_of_range"].is_null());
    const std::string svg = read(path("o.svg"));
    EXPECT_NE(svg.find("out of range ("), std::string::npos);
  }
  // The far points of the wide row: the interference beyond 100 m, the noise
  // below 0 dB(A); x = 0, between the poles, is within both.
  ProfileOptions o = wide;
  o.csv = path("w.csv");
  run(o);
  const std::string csv = read(path("w.csv"));
  EXPECT_EQ(csv_column(csv, "RI out of range"),
            (std::vector<std::string>{"distance", "distance", "", "distance", "distance"}));
  EXPECT_EQ(csv_column(csv, "AN out of range"),
            (std::vector<std::string>{"negative", "negative", "", "negative", "negative"}));
  // A sweep row's levels: marked in its table and CSV, never holding.
  ProfileOptions swept = tight;
  // From 1.0 to 1.1 by 0.1 gives two sweep rows, hence the two entries expected in each column
  // below.
  swept.sweep = SweepSpec{"kv", 1.0, 1.1, 0.1};
  swept.csv = path("s.csv");
  const RunResult sr = run(swept);
  EXPECT_EQ(sr.status, 3);
  EXPECT_NE(sr.out.find("! a level outside its formula's valid range"), std::string::npos);
  const std::string sweep_csv = read(path("s.csv"));
  EXPECT_EQ(csv_column(sweep_csv, "AN out of range"),
            (std::vector<std::string>{"gradient", "gradient"}));
  EXPECT_EQ(csv_column(sweep_csv, "noise verdict"),
            (std::vector<std::string>{"UNKNOWN", "UNKNOWN"}));
  // A level within range above the limit is exceeded whatever the others are.
  o.limits.max_noise = 40.0;
  o.json = path("w.json");
  run(o);
  EXPECT_EQ(nlohmann::json::parse(read(path("w.json")))["check"]["noise_verdict"], "EXCEEDED");
}

// --accuracy combines with the clearance and a sweep, with the row edge,
// the weather options and the corona effects: every output states the
// estimate of the study's accuracy-controlled runs.
TEST_F(ProfileRun, AccuracyWithAStudyStatesTheEstimateInEveryOutput) {
  Limits limits{15.0, 20.0};
  limits.max_noise = 60.0;
  ProfileOptions base = with({bipole("acc.dat")}, limits);
  base.accuracy = 0.5;
  base.settings.row_edge = 25.0;
  base.settings.weather.altitude = 1000.0;
  base.settings.corona.noise.formula = corona::NoiseFormula::Bpa;
  base.csv = path("a.csv");
  base.json = path("a.json");
  // Both studies are copies of base and write to the same a.csv and a.json, so each run's files
  // must be read before the next run replaces them.
  ProfileOptions clearance = base;
  clearance.clearance = true;
  ProfileOptions sweep = base;
  sweep.sweep = SweepSpec{"raise", 0.0, 2.0, 2.0};
  for (const ProfileOptions& o : {clearance, sweep}) {
    SCOPED_TRACE(o.clearance ? "clearance" : "sweep");
    const RunResult r = run(o);
    // Exceeded limits are no failure here, so the exact status is left open. Status 2 is ruled out
    // first because the files read next might then not exist.
    ASSERT_NE(r.status, 2) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(read(path("a.json")));
    const std::string csv = read(path("a.csv"));
    if (o.clearance) {
      EXPECT_NE(r.out.find(" m, increment 0.0"), std::string::npos) << r.out;
      EXPECT_TRUE(doc["clearance"]["accuracy"]["reached"].get<bool>());
      for (const std::string& e : csv_column(csv, "error estimate [%]")) {
        // The accuracy asked for is a percentage like this column, so no estimate may be above
        // 0.5. stod throws on an empty cell, so each point must state an estimate.
        EXPECT_LE(std::stod(e), 0.5);
      }
    } else {
      EXPECT_NE(r.out.find("error %"), std::string::npos) << r.out;
      // The sweep from 0 to 2 m by 2 m has two rows. The count is asserted because the loop below
      // would pass without checking anything if the list were empty.
      ASSERT_EQ(doc["sweep"]["rows"].size(), 2u);
      for (const nlohmann::json& row : doc["sweep"]["rows"]) {
        EXPECT_TRUE(row["accuracy"]["reached"].get<bool>());
      }
      EXPECT_EQ(csv_column(csv, "accuracy reached"), (std::vector<std::string>{"yes", "yes"}));
    }
  }
}

TEST_F(ProfileRun, DashIsStandardOutputAndTheTableMovesAside) {
  ProfileOptions o = with({example("bipole.dat")});
  o.csv = "-";
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 0);
  // Standard output must begin with the CSV header itself, so that the output can be piped into
  // another program. The table, which starts with "case", is found on the error stream instead.
  EXPECT_EQ(r.out.substr(0, 12), "x [m],ENOM [");
  EXPECT_EQ(r.err.substr(0, 4), "case");
}

// --onset and --peek: one side of the comma may be left to the case, never
// both; the summary says which polarity keeps the case's onset gradient.
TEST_F(ProfileRun, OnsetAndPeekPairsMayLeaveOnePolarityToTheCase) {
  struct Case {
    const char* text;
    bool accepted;
    std::optional<double> first, second;
  };
  // A single number sets both polarities, while an empty side of the comma leaves its value unset.
  // "20,18" gives 20 and 18, ",18" gives nothing and 18. A text with no number at all, or with a
  // word on either side, is refused.
  const Case cases[] = {
      {"20", true, 20.0, 20.0},  {"20,18", true, 20.0, 18.0}, {",18", true, std::nullopt, 18.0},
      {"20,", true, 20.0, std::nullopt}, {",", false, {}, {}}, {"", false, {}, {}},
      {",x", false, {}, {}},   {"x,18", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<double> first, second;
    ASSERT_EQ(parse_pair(c.text, first, second), c.accepted);
    // The two values are compared only for accepted texts; what they hold after a refusal is left
    // open.
    if (c.accepted) {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(second, c.second);
    }
  }
  ProfileOptions o = with({example("bipole.dat")});
  // The first value belongs to the positive polarity and the second to the negative, so ",0.6"
  // sets only peek_neg. The positive side keeps the case's 15 kV/cm, as the summary must say.
  ASSERT_TRUE(parse_pair(",0.6", o.settings.weather.peek_pos, o.settings.weather.peek_neg));
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("onset gradients 15.00 kV/cm positive, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(the case's positive, Peek, m = 0.60 negative)"), std::string::npos) << r.out;
}

TEST_F(ProfileRun, CountsTheGroundPointsDoneAndClearsTheLineBeforeItsOutput) {
  std::ostringstream shown;
  double t = 0.0;  // each reading of the clock a second later: every count is drawn
  // The line keeps references to the stream and, through the lambda, to t, so both are declared
  // before it and outlive it. The interval of 0 seconds and the clock that moves on at each
  // reading leave no count held back.
  ProgressLine line(shown, "ionbelt-profile", "ground points", 0.0, [&t] { return t += 1.0; });
  ProfileOptions o = with({example("bipole.dat")});
  o.settings.progress = &line;
  o.settings.ground = GroundSpec{-30.0f, 30.0f, 0.5f};
  const RunResult r = run(o);
  EXPECT_EQ(r.status, 0);
  const std::string text = shown.str();
  // The leading "\r" and the name tie the match to the start of a redrawn line. A search for "1 of
  // 121" alone would also be satisfied by the end of "121 of 121".
  EXPECT_NE(text.find("\rionbelt-profile: 1 of 121 ground points, "), std::string::npos);
  EXPECT_NE(text.find("\rionbelt-profile: 121 of 121 ground points, "), std::string::npos);
  // Last, the line blanked out: "\r", blanks, "\r".
  ASSERT_EQ(text.back(), '\r');
  // Starting at size - 2 skips the final "\r" and finds the one before it. The next character that
  // is not a blank must then be that final "\r", so for "\r   \r" the search gives index 4, which
  // is the size minus 1.
  const std::size_t blanked = text.rfind('\r', text.size() - 2);
  EXPECT_EQ(text.find_first_not_of(' ', blanked + 1), text.size() - 1);
  EXPECT_NE(r.out.find("bipole.dat"), std::string::npos);
}

}  // namespace
}  // namespace ionbelt
