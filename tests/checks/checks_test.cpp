// The shared checks: option values refused with one message form whatever
// the surface names them, ground rows, and the geometry a line-charge model
// can represent (cylinders clear of each other and of the ground; a charge of
// the sign opposite to its voltage is not a fault by itself).
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "checks/case_geometry.h"
#include "checks/option_checks.h"
#include "input/case_reader.h"

namespace ionbelt {
namespace {

// Compares each fault text of the checks with its full expected wording, so a changed word, number
// format or order of messages fails here. The option tests call the checks directly, on numbers,
// on text and on names, and an empty text means accepted. The geometry tests mostly write bundles
// as case-file lines, which read() puts behind a fixed head and passes through the real case
// reader; the resulting area then goes to geometry_problems or extent_problems. Those return a
// list, empty when the case is good, and the tests compare the whole list, so an extra fault fails
// as surely as a missing one.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity is above 0, so a bare test for a positive number would let it through; the cases with
// it show that a limit must be finite too.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The accepted cases sit mostly on a bound (altitude 10000, peek 2, wind -100, mesh scale 0.05 and
// 10), which fixes the bounds as inclusive; rewriting a check with a strict comparison breaks
// them. NaN compares false with everything, so a check has to ask whether the value is inside its
// range; one that asks whether it is below or above would accept NaN. Steps come in as a floating
// number, so 2.5 is refused and not cut to 2.
TEST(OptionChecks, EachValueIsAcceptedOrRefusedWithItsRule) {
  // The ground-row cases count points, not steps: -50 to 49 by 0.001 is 99000 steps and 99001
  // points, under 100000, while -50 to 50 gives 100001 and is refused. With the limit passed as
  // 1000, -50 to 49.9 by 0.1 is exactly 1000 points and passes; going on to 50 makes 1001. A row
  // from 5 to 5 is one point, so its step of 0 is accepted, whereas from 0 to 10 a step of 0 or of
  // the wrong sign never arrives.
  struct Case {
    std::string got, expected;
  };
  // clang-format off
  const Case cases[] = {
      {check_limit("--max-field", 25, "kV/m"), ""},
      {check_limit("--max-field", -3, "kV/m"), "--max-field must be a positive number [kV/m], not -3"},
      {check_limit("max_field", kNaN, "kV/m"), "max_field must be a positive number [kV/m], not nan"},
      {check_limit("max_current", kInf, "nA/m2"), "max_current must be a positive number [nA/m2], not inf"},
      {check_onset_gradient("--onset", 15), ""},
      {check_onset_gradient("--onset", -5), "--onset must be above 0 and at most 1000 [kV/cm], not -5"},
      {check_onset_gradient("onset_positive", kNaN), "onset_positive must be above 0 and at most 1000 [kV/cm], not nan"},
      {check_surface_factor("--peek", 2), ""},
      {check_surface_factor("peek_positive", kNaN), "peek_positive must be above 0 and at most 2, not nan"},
      {check_air_density("air_density", 0), "air_density must be above 0 and at most 2, not 0"},
      {check_altitude("--altitude", 10000), ""},
      {check_altitude("altitude", 20000), "altitude must be between -500 and 10000 [m], not 20000"},
      {check_altitude("altitude", 1e9), "altitude must be between -500 and 10000 [m], not 1000000000"},
      {check_row_edge("row_edge", -5), "row_edge must be a distance of 0 or more, not -5"},
      {check_row_edge("row_edge", 0), ""},
      {check_max_steps("max_steps", 0), "max_steps must be a whole number from 1 to 10000000, not 0"},
      {check_max_steps("max_steps", -1), "max_steps must be a whole number from 1 to 10000000, not -1"},
      {check_max_steps("max_steps", 2.5), "max_steps must be a whole number from 1 to 10000000, not 2.5"},
      {check_max_steps("--max-steps", 10000000), ""},
      {check_threads("threads", 0), "threads must be a whole number from 1 to 256, not 0"},
      {check_factor("mobility", -1), "mobility must be a positive factor, not -1"},
      {check_finite("--wind", kNaN), "--wind must be a finite number, not nan"},
      {check_wind("--wind", 1e9), "--wind must be between -100 and 100 [m/s], not 1000000000"},
      {check_wind("--wind", -100), ""},
      {check_recombination("--recombination", kInf), "--recombination must be between 0 and 1e-09 [m3/s], not inf"},
      {check_mesh_scale("--mesh-scale", 0.05), ""},
      {check_mesh_scale("--mesh-scale", 0.04), "--mesh-scale must be between 0.05 and 10, not 0.04"},
      {check_far_factor("--far-factor", 0.1), "--far-factor must be between 0.5 and 20, not 0.1"},
      {check_tolerance("--tolerance", 10), "--tolerance must be between 1e-10 and 0.01, not 10"},
      {check_ground_row("ground", 0, 10, 0), "ground: STEP 0 does not lead from 0 to 10"},
      {check_ground_row("ground", 0, 10, -1), "ground: STEP -1 does not lead from 0 to 10"},
      {check_ground_row("ground", 10, 0, 1), "ground: STEP 1 does not lead from 10 to 0"},
      {check_ground_row("ground", 0, kInf, 1), "ground needs three finite numbers FROM:TO:STEP, not 0:inf:1"},
      {check_ground_row("ground", -1e6, 1e6, 0.001), "ground gives more than 100000 points"},
      {check_ground_row("--ground", 5, 5, 0), ""},
      {check_ground_row("--ground", -50, 49, 0.001), ""},
      {check_ground_row("--ground", -50, 50, 0.001), "--ground gives more than 100000 points"},
      {check_ground_row("--ground", -50, 49.9, 0.1, 1000), ""},
      {check_ground_row("--ground", -50, 50, 0.1, 1000), "--ground gives more than 1000 points"},
      {check_wind("--wind", kNaN), "--wind must be between -100 and 100 [m/s], not nan"},
      {check_recombination("--recombination", -1e-12), "--recombination must be between 0 and 1e-09 [m3/s], not -1e-12"},
      {check_recombination("--recombination", 0), ""},
      {check_mesh_scale("--mesh-scale", 10), ""},
      {check_mesh_scale("--mesh-scale", kNaN), "--mesh-scale must be between 0.05 and 10, not nan"},
      {check_far_factor("--far-factor", 20), ""},
      {check_far_factor("--far-factor", kInf), "--far-factor must be between 0.5 and 20, not inf"},
      {check_tolerance("--tolerance", kInf), "--tolerance must be between 1e-10 and 0.01, not inf"},
      {check_tolerance("--tolerance", 0), "--tolerance must be between 1e-10 and 0.01, not 0"},
      {check_tolerance("--tolerance", 0.01), ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // No trace is needed: a refusal names its option, so one of the two texts printed on a failure
    // tells which case it was.
    EXPECT_EQ(c.got, c.expected);
  }
}

// An option's number as text: the case file's decimal notation, the whole
// text, or the one message naming the option; an empty text says so.
TEST(OptionChecks, ANumberIsReadInTheCaseFilesDecimalNotationOnly) {
  struct Accepted {
    const char* text;
    double value;
  };
  // The first element spells out its type because a range-for cannot deduce one from bare braces;
  // the rest follow it.
  for (const Accepted& a : {Accepted{"25", 25.0},
                            {"-1.5", -1.5},
                            {"+2.2e-12", 2.2e-12},
                            {".5", 0.5},
                            {"5.", 5.0},
                            {"1E3", 1000.0},
                            {"0.1", 0.1}}) {
    // No accepted text stands for -7, so a reader that returned no message but forgot to store the
    // number would show up.
    double value = -7.0;
    EXPECT_EQ(read_number("--max-field", a.text, value), "") << a.text;
    // Exact equality holds because text and literal should both round to the nearest double, even
    // for 0.1, which binary cannot represent exactly.
    EXPECT_EQ(value, a.value) << a.text;
  }
  const std::string rule = " must be a decimal number such as 25, -1.5 or 2.2e-12, not ";
  // The C library's strtod would take the hexadecimal, nan, inf and leading-blank forms, and would
  // stop early in 1,5 or 25kV and still return a number. These cases keep a plain call to it from
  // being enough.
  for (const char* text : {"0x10", "abc", "nan", "inf", "-inf", " 25", "25 ", "1e", "1,5", "25kV",
                           "0x1p3", "1_000", "e5", "."}) {
    double value = -7.0;
    EXPECT_EQ(read_number("--max-field", text, value), "--max-field" + rule + text);
    // A refused text must leave the caller's value as it was, so a default set beforehand
    // survives.
    EXPECT_EQ(value, -7.0) << text;
  }
  double value = -7.0;
  // Echoing an empty text would leave the message ending in "not " with nothing after it, hence
  // the words in its place.
  EXPECT_EQ(read_number("receiver_height", "", value), "receiver_height" + rule + "an empty value");
  EXPECT_EQ(value, -7.0);
}

TEST(OptionChecks, ANameIsOneOfItsListOrRefusedNamingThemAll) {
  // Exact names only: empty, another case or a number is no name.
  for (const char* text : {"MEAN", "0", "means"}) {
    std::string problem;
    // The result is the position in the list, so -1 cannot be mistaken for a name; the message
    // goes out through the last argument.
    EXPECT_EQ(check_name("--emission", text, {"local", "mean", "max"}, problem), -1) << text;
    EXPECT_EQ(problem, std::string("--emission must be one of local, mean, max, not ") + text);
  }
  std::string empty;
  EXPECT_EQ(check_name("--emission", "", {"local", "mean", "max"}, empty), -1);
  EXPECT_EQ(empty, "--emission must be one of local, mean, max, not an empty value");
  std::string problem;
  // max is the third name, so its index is 2; reordering the list changes what callers get back.
  EXPECT_EQ(check_name("--emission", "max", {"local", "mean", "max"}, problem), 2);
  EXPECT_EQ(problem, "");
}

// Builds a whole case from bundle lines and returns its area. A bundle line holds a label, x and
// height [m], the number of subconductors, their diameter [mm], their spacing [cm] and the voltage
// [kV]; the fault texts give lengths in metres.
AREA read(const std::string& bundles) {
  std::istringstream in("T1\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\n" + bundles);
  const CaseReading r = read_case(in);
  // ASSERT cannot be used in a function that returns a value, so a failed read is recorded with
  // its bundle lines and the caller still goes on with the area.
  EXPECT_EQ(r.IERR, 0) << bundles;
  return r.area;
}

// Two cylinders overlap when their centres are closer than the sum of their equivalent radii:
// 0.002 m against 2 x 0.213 = 0.426 m. That pair also has 1000 kV across it, yet only the overlap
// is reported, not a second fault about the gap. In the case with two faults the one at the ground
// comes before the one between bundles.
TEST(CaseGeometry, OverlappingOrGroundedCylindersAreFaultsOnePerFault) {
  struct Case {
    const char* what;
    std::string bundles;
    std::vector<std::string> problems;
  };
  // 4 x 30.5 mm at 45.7 cm: equivalent diameter 0.426 m.
  const Case cases[] = {
      {"the example bipole", "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n", {}},
      {"poles 2 mm apart",
       "POS -0.001 15 4 30.5 45.7 500\nNEG 0.001 15 4 30.5 45.7 -500\n",
       {"bundles 1 (POS) and 2 (NEG) overlap: their centres are 0.002 m apart, their "
        "equivalent radii add up to 0.426 m"}},
      {"a bundle reaching into the ground",
       "POS -6 0.1 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n",
       {"bundle 1 (POS) reaches the ground: its centre is 0.1 m high, its equivalent radius "
        "0.213 m"}},
      {"three bundles, two faults",
       "A 0 0.01 1 30 0 100\nB 0 10 1 30 0 100\nC 0.02 10 1 30 0 -100\n",
       {"bundle 1 (A) reaches the ground: its centre is 0.01 m high, its equivalent radius 0.015 m",
        "bundles 2 (B) and 3 (C) overlap: their centres are 0.02 m apart, their equivalent radii "
        "add up to 0.03 m"}},
      {"a negative spacing",
       "POS -6 15 4 30.5 -45.7 500\nNEG 6 15 4 30.5 45.7 -500\n",
       {"bundle 1 (POS) has no equivalent diameter: its subconductors do not make a bundle "
        "(check their number, diameter and spacing)"}},
      // A -111.5 kV bundle beside -1043.5 and -945.5 kV bundles carries a
      // positive charge: a real corridor, not a fault.
      {"a charge opposite to its voltage",
       "A -10 20 4 30.5 45.7 -1043.5\nB 0 20 4 30.5 45.7 -111.5\nC 10 20 4 30.5 45.7 -945.5\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(geometry_problems(read(c.bundles)), c.problems);
  }
}

// Touching counts as overlapping: 3.06 cm against 30.5 mm passes, 3.05 cm is refused. A single
// conductor is exempt, or its spacing of 0 would always fail.
TEST(CaseGeometry, SubconductorsThatOverlapAreAFault) {
  struct Case {
    const char* what;
    std::string bundles;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"spacing just above the diameter", "POS 0 15 4 30.5 3.06 500\n", {}},
      {"spacing equal to the diameter",
       "POS 0 15 4 30.5 3.05 500\n",
       {"bundle 1 (POS): its subconductors overlap: their spacing is 0.0305 m, their diameter "
        "0.0305 m"}},
      {"spacing below the diameter, a twin bundle",
       "A -6 15 2 30.5 1 500\nB 6 15 4 30.5 45.7 -500\n",
       {"bundle 1 (A): its subconductors overlap: their spacing is 0.01 m, their diameter "
        "0.0305 m"}},
      {"one conductor has no spacing to overlap", "POS 0 15 1 30.5 0 500\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(geometry_problems(read(c.bundles)), c.problems);
  }
}

// A gap air cannot hold is refused, naming it; the example cases and real
// lines, compact and UHV ones among them, pass with a wide margin.
TEST(CaseGeometry, AGapAirCannotHoldIsAFaultAndNoRealLineHasOne) {
  const std::vector<std::string> examples = {"examples/bipole.dat", "examples/monopole.dat"};
  for (const std::string& name : examples) {
    std::ifstream in(std::string(IONBELT_SOURCE_DIR) + "/" + name);
    const CaseReading r = read_case(in);
    // Stops the test, since an empty fault list from a case that was not read would prove nothing.
    ASSERT_EQ(r.IERR, 0) << name;
    EXPECT_EQ(geometry_problems(r.area), std::vector<std::string>{}) << name;
  }
  const std::pair<const char*, std::string> real_lines[] = {
      // A compact +-500 kV bipole: poles 7 m apart, 10 m high, earth wires
      // 6 m above them.
      {"compact +-500 kV",
       "POS -3.5 10 4 30.5 45 500\nNEG 3.5 10 4 30.5 45 -500\n"
       "G1 -3.5 16 1 12 0 0\nG2 3.5 16 1 12 0 0\n"},
      // +-800 kV: 6 x 33.6 mm at 45 cm, 20 m high, 22 m apart.
      {"UHV +-800 kV", "POS -11 20 6 33.6 45 800\nNEG 11 20 6 33.6 45 -800\n"},
      // +-1100 kV: 8 x 47.9 mm at 55 cm, 21 m high at mid span, 24 m apart,
      // earth wires 10 m above, a metallic return 8 m below a pole.
      {"UHV +-1100 kV",
       "POS -12 21 8 47.9 55 1100\nNEG 12 21 8 47.9 55 -1100\n"
       "G1 -12 31 1 17.5 0 0\nG2 12 31 1 17.5 0 0\nMR -12 13 1 30 0 -20\n"},
  };
  for (const auto& [what, bundles] : real_lines) {
    EXPECT_EQ(geometry_problems(read(bundles)), std::vector<std::string>{}) << what;
  }
  // The gap is what remains between the surfaces: 0.427 - 0.426004 = 0.000996 m, and 1000 kV over
  // 0.0996 cm is about 1e+04 kV/cm. Between bundles the difference of the voltages counts, to the
  // ground the bundle's own: 500 kV over 0.7 cm is 714 kV/cm. The breakdown figure depends on the
  // gap, 45.7 kV/cm at 1 mm but 32.4 at 7 mm, so it cannot be replaced by one constant.
  struct Case {
    const char* what;
    std::string bundles;
    std::vector<std::string> problems;
  };
  // 4 x 30.5 mm at 45.7 cm: equivalent radius 0.2130 m.
  const Case cases[] = {
      {"+-500 kV bundles 1 mm apart",
       "POS -0.2135 15 4 30.5 45.7 500\nNEG 0.2135 15 4 30.5 45.7 -500\n",
       {"bundles 1 (POS) and 2 (NEG) are too close for their voltages: a clear gap of 0.000996 m "
        "with 1000 kV across it, a mean field of 1e+04 kV/cm: air breaks down above 45.7 "
        "kV/cm across such a gap even in a uniform field, so no such line exists"}},
      {"a +500 kV bundle 7 mm above the ground",
       "POS -6 0.22 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n",
       {"bundle 1 (POS) is too close to the ground for its voltage: a clear gap of 0.007 m with "
        "500 kV across it, a mean field of 714 kV/cm: air breaks down above 32.4 kV/cm across "
        "such a gap even in a uniform field, so no such line exists"}},
      {"the same gaps at 0 kV hold",
       "A -0.2135 15 4 30.5 45.7 0\nB 0.2135 15 4 30.5 45.7 0\nC 6 0.22 4 30.5 45.7 0\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(geometry_problems(read(c.bundles)), c.problems);
  }
}

// The limit itself is allowed, on both sides. A bundle beyond it in x and in height still gives
// one fault, and so does a ground row with two points beyond it.
TEST(CaseGeometry, BundlesAndGroundPointsBeyondTheExtentAreFaults) {
  struct Case {
    const char* what;
    std::string bundles;
    std::vector<double> ground_x;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"the example bipole", "POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n", {-30, 30}, {}},
      {"at the extent", "POS -20000 15 4 30.5 45.7 500\nNEG 20000 15 4 30.5 45.7 -500\n",
       {-20000, 20000}, {}},
      {"poles 1e6 m out", "POS -1e6 15 4 30.5 45.7 500\nNEG 1e6 1e6 4 30.5 45.7 -500\n", {0},
       {"bundle 1 (POS) is too far out: its centre is at x -1e+06 m, 15 m high; at most 2e+04 m "
        "either way",
        "bundle 2 (NEG) is too far out: its centre is at x 1e+06 m, 1e+06 m high; at most 2e+04 m "
        "either way"}},
      {"a ground row too wide", "POS 0 15 4 30.5 45.7 500\n", {-10, 0, 30000, 40000},
       {"the ground row is too wide: it reaches x 3e+04 m; at most 2e+04 m either way"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(extent_problems(read(c.bundles), c.ground_x, 20000.0), c.problems);
  }
  const AREA bipole = read("POS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n");
  // Bundles and ground point lie well inside here, so the row edge alone decides. It stands for
  // two ends, minus and plus, and is judged by its size: -20000 is at the limit and passes.
  EXPECT_EQ(extent_problems(bipole, {0}, kMaxExtent, -20000.0), std::vector<std::string>{});
  EXPECT_EQ(extent_problems(bipole, {0}, kMaxExtent, 1e30),
            std::vector<std::string>{"the row edge is too far out: it is at x -1e+30 m and +1e+30 "
                                     "m; at most 2e+04 m either way"});
}

// Both zeros are refused, since -0 equals 0 in a comparison, but the text keeps the sign. Each
// polarity is judged by itself, the positive one reported first.
TEST(CaseGeometry, AMobilityNotAbove0IsAFaultPerPolarity) {
  struct Case {
    real pos, neg;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {1.5f, 1.8f, {}},
      {-1.5f, 1.8f, {"the positive ion mobility must be above 0 [cm2/(V s)], not -1.5"}},
      {1.5f, -0.1f, {"the negative ion mobility must be above 0 [cm2/(V s)], not -0.1"}},
      {0.0f,
       -0.0f,
       {"the positive ion mobility must be above 0 [cm2/(V s)], not 0",
        "the negative ion mobility must be above 0 [cm2/(V s)], not -0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(mobility_problems(c.pos, c.neg), c.problems);
  }
}

}  // namespace
}  // namespace ionbelt
