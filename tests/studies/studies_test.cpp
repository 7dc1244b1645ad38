// Design studies on the bipole example: a sweep row equals a single run of
// the case edited by hand (accuracy-controlled or not), raise peaks fall as
// the raise grows, Peek's formula against hand values, the standard
// atmosphere, the saturated profile as an upper bound, and the row-edge
// values equal a single run at those points.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "input/case_reader.h"
#include "studies/accuracy.h"
#include "studies/case_run.h"
#include "studies/clearance.h"
#include "studies/sweep.h"
#include "studies/weather.h"

namespace ionbelt {
namespace {

// The bipole example, with its onset line and bundle lines as given.
std::string bipole_text(const std::string& onset = "15 1.5 15 1.8",
                        const std::string& pos = "POS -6 15 4 30.5 45.7 500",
                        const std::string& neg = "NEG 6 15 4 30.5 45.7 -500",
                        const std::string& row = "-30 30 1") {
  // The arguments become whole lines, in the order title, second title, unit, onset line, ground
  // row, increment and bundles. Since each is pasted in as it stands, a bundle argument may hold
  // line breaks of its own to add further bundles, as the Peek test does.
  return "BIPOLE\nT2\nM\n" + onset + "\n" + row + "\n0.1\n" + pos + "\n" + neg + "\n";
}

// Reads the case from memory, so no file is opened here; "case.dat" is only the name handed on
// with the text.
CaseRun run_text(const std::string& text, const RunSettings& settings = {}) {
  std::istringstream in(text);
  return run_case_stream(in, "case.dat", settings);
}

TEST(Sweep, ARowEqualsTheCaseEditedByHand) {
  // run_sweep takes no settings of its own, so the rows can only get these options through the
  // base run. The hand-edited run is given the same object, which makes its noise and interference
  // comparable.
  RunSettings settings;
  settings.corona.noise.formula = corona::NoiseFormula::Bpa;
  settings.corona.noise.season = corona::Season::Winter;
  settings.corona.interference.frequency = 1.0;
  const CaseRun base = run_text(bipole_text(), settings);
  const Limits limits{15.0, 20.0, 43.0, 50.0};
  struct Case {
    const char* sweep;  // NAME=FROM:TO:STEP, its second value checked
    std::string edited;
  };
  // Each edited text holds the case at FROM + STEP. Raise adds 2.5 m to both heights (15 to 17.5);
  // kv multiplies both voltages by 1.1 (500 to 550); onset replaces the gradient with 16, on one
  // polarity for onset+ and onset-; mobility multiplies by 1.5 (1.5 to 2.25, 1.8 to 2.7); spread
  // multiplies x by 1.5 (6 to 9).
  const Case cases[] = {
      {"raise=0:4:2.5",
       bipole_text("15 1.5 15 1.8", "POS -6 17.5 4 30.5 45.7 500", "NEG 6 17.5 4 30.5 45.7 -500")},
      {"kv=1:1.2:0.1",
       bipole_text("15 1.5 15 1.8", "POS -6 15 4 30.5 45.7 550", "NEG 6 15 4 30.5 45.7 -550")},
      {"onset=14:17:2", bipole_text("16 1.5 16 1.8")},
      {"onset+=14:17:2", bipole_text("16 1.5 15 1.8")},
      {"onset-=14:17:2", bipole_text("15 1.5 16 1.8")},
      {"mobility=1:2:0.5", bipole_text("15 2.25 15 2.7")},
      {"spread=1:2:0.5",
       bipole_text("15 1.5 15 1.8", "POS -9 15 4 30.5 45.7 500", "NEG 9 15 4 30.5 45.7 -500")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sweep);
    SweepSpec spec;
    ASSERT_EQ(parse_sweep(c.sweep, spec), "");
    // Both thread counts are held to the same hand-edited run, so a result that depended on how
    // the rows are shared out would fail here.
    for (const int threads : {1, 3}) {
      const std::vector<SweepRow> rows = run_sweep(base, spec, limits, threads);
      // Stops the test before rows[1] is read from too short a list.
      ASSERT_GE(rows.size(), 2u);
      const Extremes by_hand = check_limits(run_text(c.edited, settings), limits);
      const Extremes& swept = rows[1].extremes;
      // Exact equality is meant, with no tolerance: the swept value must reach the solver as the
      // same stored number as the typed one, and both must take the same path through the
      // computation.
      EXPECT_EQ(swept.field, by_hand.field);
      EXPECT_EQ(swept.field_x, by_hand.field_x);
      EXPECT_EQ(swept.current, by_hand.current);
      EXPECT_EQ(swept.current_x, by_hand.current_x);
      EXPECT_EQ(swept.field_verdict, by_hand.field_verdict);
      // the noise and interference of the same options
      EXPECT_EQ(swept.noise, by_hand.noise);
      EXPECT_EQ(swept.noise_x, by_hand.noise_x);
      EXPECT_EQ(swept.ri, by_hand.ri);
      EXPECT_EQ(swept.noise_verdict, by_hand.noise_verdict);
      EXPECT_EQ(swept.ri_verdict, by_hand.ri_verdict);
    }
  }
}

// With an accuracy request a row is the accuracy-controlled run of the case
// edited by hand: its peaks, row-edge values, noise, verdicts and estimate,
// on one thread or several.
TEST(Sweep, AnAccuracyRowEqualsTheEditedCaseAccuracyControlled) {
  RunSettings settings;
  // Asks for the values at x = -25 and 25 as well, which check_edge judges below apart from the
  // peaks along the row.
  settings.row_edge = 25.0;
  settings.corona.noise.formula = corona::NoiseFormula::Bpa;
  const CaseRun base = run_text(bipole_text(), settings);
  const Limits limits{15.0, 20.0, 43.0, 50.0};
  // The same percentage goes to run_accuracy for the reference and to run_sweep as its last
  // argument; the two must match or the estimates and halvings could differ.
  const double pct = 0.5;
  struct Case {
    const char* sweep;  // NAME=FROM:TO:STEP, its second value checked
    std::string edited;
  };
  const Case cases[] = {
      {"raise=0:4:2.5",
       bipole_text("15 1.5 15 1.8", "POS -6 17.5 4 30.5 45.7 500", "NEG 6 17.5 4 30.5 45.7 -500")},
      {"onset=14:17:2", bipole_text("16 1.5 16 1.8")},
      {"spread=1:2:0.5",
       bipole_text("15 1.5 15 1.8", "POS -9 15 4 30.5 45.7 500", "NEG 9 15 4 30.5 45.7 -500")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sweep);
    SweepSpec spec;
    ASSERT_EQ(parse_sweep(c.sweep, spec), "");
    // Computed once per case, outside the thread loop, since the reference does not depend on the
    // sweep's thread count.
    const Accuracy by_hand = run_accuracy(run_text(c.edited, settings), pct);
    const Extremes field = check_limits(by_hand.run, limits);
    const Extremes edge = check_edge(by_hand.run, limits);
    // Keeps the one-thread rows for the pass that follows, so 1 must stay first in the list of
    // thread counts.
    std::vector<SweepRow> serial;
    for (const int threads : {1, 3}) {
      const std::vector<SweepRow> rows = run_sweep(base, spec, limits, threads, pct);
      ASSERT_GE(rows.size(), 2u);
      const SweepRow& swept = rows[1];
      // The lines below dereference the optional, so the test has to stop here when a row carries
      // no estimate.
      ASSERT_TRUE(swept.accuracy.has_value());
      EXPECT_EQ(swept.accuracy->largest_pct, by_hand.largest_pct);
      EXPECT_EQ(swept.accuracy->halvings, by_hand.halvings);
      EXPECT_EQ(swept.accuracy->reached, by_hand.reached);
      EXPECT_EQ(swept.extremes.field, field.field);
      EXPECT_EQ(swept.extremes.field_x, field.field_x);
      EXPECT_EQ(swept.extremes.current, field.current);
      EXPECT_EQ(swept.extremes.current_x, field.current_x);
      EXPECT_EQ(swept.extremes.noise, field.noise);
      EXPECT_EQ(swept.extremes.field_verdict, field.field_verdict);
      EXPECT_EQ(swept.extremes.current_verdict, field.current_verdict);
      EXPECT_EQ(swept.edge.field, edge.field);
      EXPECT_EQ(swept.edge.current, edge.current);
      // The first pass only stores its rows. The next pass compares all of its rows with them,
      // which also covers the values that have no hand-edited counterpart.
      if (threads == 1) {
        serial = rows;
        continue;
      }
      for (std::size_t i = 0; i < rows.size(); ++i) {  // every row, whatever the threads
        EXPECT_EQ(rows[i].extremes.field, serial[i].extremes.field);
        EXPECT_EQ(rows[i].extremes.current, serial[i].extremes.current);
        EXPECT_EQ(rows[i].accuracy->largest_pct, serial[i].accuracy->largest_pct);
      }
    }
  }
}

// A study's base needs no run of the case as read: a prepared base gives the
// rows and the clearance of a computed one.
TEST(Sweep, APreparedBaseGivesTheResultsOfAComputedOne) {
  const CaseRun computed = run_text(bipole_text());
  std::istringstream in(bipole_text());
  // The text is read and prepared but not solved; the checks below pin down that state: the
  // outcome is already Ran, the points are still empty and the step limit is that of the computed
  // run.
  const CaseRun prepared = prepare_case_reading(read_case(in), "case.dat");
  ASSERT_EQ(prepared.outcome, CaseOutcome::Ran);
  EXPECT_TRUE(prepared.result.points.empty());
  EXPECT_EQ(prepared.max_steps, computed.max_steps);
  const Limits limits{15.0, 20.0};
  // Neither factor is 1, so both rows differ from the base case: the bundles stand at 4.8 m and
  // then 7.8 m either side of the centre.
  const std::vector<double> values = {0.8, 1.3};
  const std::vector<SweepRow> a = run_sweep_values(computed, "spread", values, limits, 2);
  const std::vector<SweepRow> b = run_sweep_values(prepared, "spread", values, limits, 2);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].extremes.field, b[i].extremes.field);
    EXPECT_EQ(a[i].extremes.current, b[i].extremes.current);
  }
  // The clearance search must also depend only on the case and its settings, never on the points
  // of the base run, which are empty in the prepared one.
  EXPECT_EQ(find_clearance(prepared, limits).raise_m, find_clearance(computed, limits).raise_m);
}

TEST(Sweep, PeaksFallAsTheRaiseGrows) {
  const CaseRun base = run_text(bipole_text());
  SweepSpec spec;
  ASSERT_EQ(parse_sweep("raise=0:20:2", spec), "");
  // Default limits are enough because only the peaks are looked at, not the verdicts.
  const std::vector<SweepRow> rows = run_sweep(base, spec, Limits{}, 2);
  // From 0 to 20 in steps of 2 gives 11 values with both ends included, which puts the bundles at
  // 15 m up to 35 m.
  ASSERT_EQ(rows.size(), 11u);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].value);
    // Strictly less, so two neighbouring rows with the same peak fail too, as they would if the
    // raise were not applied.
    EXPECT_LT(rows[i].extremes.field, rows[i - 1].extremes.field);
    EXPECT_LT(rows[i].extremes.current, rows[i - 1].extremes.current);
  }
}

TEST(Sweep, BadSpecificationsAreRefused) {
  SweepSpec spec;
  // In order: an unknown name, a missing step, a step away from the end, a zero step over a real
  // span, no values at all, a start that is not a number, and a range of about 1e12 values.
  for (const char* text : {"height=0:1:1", "raise=0:1", "raise=0:1:-1", "raise=0:1:0", "raise",
                           "raise=a:1:1", "raise=0:1e9:1e-3"}) {
    EXPECT_NE(parse_sweep(text, spec), "") << text;
  }
  // A zero step is accepted when both ends are equal, because the range then holds just the one
  // value.
  ASSERT_EQ(parse_sweep("raise=3:3:0", spec), "");
  EXPECT_EQ(sweep_values(spec), std::vector<double>{3.0});
  // In double arithmetic, adding 0.1 three times to 1 lands slightly above 1.3, so a plain
  // comparison with the end would lose the fourth value.
  ASSERT_EQ(parse_sweep("kv=1:1.3:0.1", spec), "");
  EXPECT_EQ(sweep_values(spec).size(), 4u);  // 1.3 reached despite rounding
}

TEST(Sweep, EachValueIsCheckedLikeItsOptionAndEachCaseLikeARead) {
  const CaseRun base = run_text(bipole_text());
  // The geometry messages can be followed by hand. Raise -14.9 leaves the centre at 15 - 14.9 =
  // 0.1 m, below the equivalent radius of 0.213 m. Raise -14.78 leaves 0.22 - 0.213 = 0.007 m of
  // gap, and 500 kV over 0.7 cm is 714 kV/cm. Spread 0.01 puts the centres at 0.06 m either side,
  // 0.12 m apart, less than the two radii together.
  struct Case {
    const char* name;
    // The message names the value at fault, not the first in the list: {1.0, 0.0} is reported as
    // spread=0. For kv, zero and negative factors are accepted, and only a value that is not
    // finite is refused.
    std::vector<double> values;
    // Chooses how the message names the option: "--sweep" for the command line, "sweep" for
    // Python.
    Surface surface;
    std::string problem;
  };
  // clang-format off
  const Case cases[] = {
      {"spread", {1.0, 0.0}, Surface::CommandLine,
       "--sweep spread=0: *** WARNING:BUNDLES  1 AND  2 HAVE SAME X,Y COORDINATES ***"},
      {"raise", {-15.0}, Surface::CommandLine,
       "--sweep raise=-15: *** BUNDLE HEIGHT MUST BE ABOVE GROUND ***"},
      {"raise", {-14.9}, Surface::Python,
       "sweep raise=-14.9: bundle 1 (POS) reaches the ground: its centre is 0.1 m high, its "
       "equivalent radius 0.213 m"},
      {"spread", {0.01}, Surface::Python,
       "sweep spread=0.01: bundles 1 (POS) and 2 (NEG) overlap: their centres are 0.12 m apart, "
       "their equivalent radii add up to 0.426 m"},
      {"onset", {15, -5}, Surface::CommandLine,
       "--sweep onset must be above 0 and at most 1000 [kV/cm], not -5"},
      {"onset+", {NAN}, Surface::Python, "sweep onset+ must be above 0 and at most 1000 [kV/cm], not nan"},
      {"mobility", {-1}, Surface::CommandLine, "--sweep mobility must be a positive factor, not -1"},
      {"kv", {INFINITY}, Surface::Python, "sweep kv must be a finite number, not inf"},
      {"raise", {-14.78}, Surface::Python,
       "sweep raise=-14.78: bundle 1 (POS) is too close to the ground for its voltage: a clear "
       "gap of 0.007 m with 500 kV across it, a mean field of 714 kV/cm: air breaks down above "
       "32.4 kV/cm across such a gap even in a uniform field, so no such line exists"},
      {"spread", {1e30}, Surface::CommandLine,
       "--sweep spread=1e+30: bundle 1 (POS) is too far out: its centre is at x -6e+30 m, 15 m "
       "high; at most 2e+04 m either way"},
      {"kv", {0.0, -1.0, 2.0}, Surface::Python, ""},
      {"spread", {0.5, 2.0}, Surface::Python, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    // An empty string means that every value was accepted, as in the last two cases.
    EXPECT_EQ(check_sweep(base, c.name, c.values, c.surface), c.problem);
  }
}

TEST(Weather, PeekAndTheStandardAtmosphere) {
  // E = 30 m d (1 + 0.301 / sqrt(d r)), by hand: r = 1.525 cm: 30 x 1.243745
  // = 37.312; r = 1 cm, m = 0.5, d = 0.8: 12 x (1 + 0.301 / 0.894427) = 16.038.
  EXPECT_NEAR(peek_onset(1.0, 1.0, 1.525), 37.312, 5e-4);
  EXPECT_NEAR(peek_onset(0.5, 0.8, 1.0), 16.038, 5e-4);
  // Exactly 1 at sea level, so a case at height 0 is not altered by rounding.
  EXPECT_EQ(air_density_at(0.0), 1.0);
  EXPECT_NEAR(air_density_at(2000.0), 0.7846, 1e-4);  // 795 hPa over 1013 hPa

  // Per polarity from its energised bundles: the 0 kV wire does not count;
  // different sizes take the largest radius, with a note.
  std::istringstream in(bipole_text("15 1.5 15 1.8", "POS -6 15 4 30.5 45.7 500",
                                    "NEG 6 15 4 20 45.7 -500\nNG2 0 25 1 40 0 -500\n"
                                    "GW 0 30 1 10 0 0"));
  // The third argument added two bundles, so the negative side now has conductors of 20 mm and 40
  // mm, and the wire at 0 kV belongs to neither polarity.
  const CaseReading reading = read_case(in);
  ASSERT_EQ(reading.IERR, 0);
  Weather w;
  // Only the two surface factors are set. The expected values below use density 1, and radii in
  // centimetres: half of 30.5 mm is 1.525, half of 40 mm is 2.0.
  w.peek_pos = 1.0;
  w.peek_neg = 0.5;
  const Onsets onsets = resolve_onsets(reading.area, w);
  EXPECT_NEAR(*onsets.pos, peek_onset(1.0, 1.0, 1.525), 1e-12);
  EXPECT_NEAR(*onsets.neg, peek_onset(0.5, 1.0, 2.0), 1e-12);  // the 40 mm conductor
  // One note only: the positive side has a single conductor size, so nothing had to be chosen
  // there.
  ASSERT_EQ(onsets.notes.size(), 1u);
  EXPECT_NE(onsets.notes[0].find("negative"), std::string::npos);

  // An air density alone scales the case's gradients by Peek's density factor.
  Weather thin;
  thin.air_density = 0.8;
  const Onsets scaled = resolve_onsets(reading.area, thin);
  // Worked through: Peek gives 30.540 at density 0.8 and 37.312 at density 1, so 15 becomes about
  // 12.28. Scaling by the density alone would give 12, which this tolerance tells apart.
  EXPECT_NEAR(*scaled.pos, 15.0 * peek_onset(1.0, 0.8, 1.525) / peek_onset(1.0, 1.0, 1.525), 1e-9);
}

TEST(Weather, TheSaturatedProfileBoundsTheCaseFromAbove) {
  const CaseRun normal = run_text(bipole_text());
  RunSettings settings;
  settings.weather.saturated = true;
  const CaseRun saturated = run_text(bipole_text(), settings);
  // The points are compared by index, so both runs must have the same ground row.
  ASSERT_EQ(normal.result.points.size(), saturated.result.points.size());
  for (std::size_t i = 0; i < normal.result.points.size(); ++i) {
    SCOPED_TRACE(normal.result.points[i].x);
    // Magnitudes are compared because the values can take either sign under a bipole. Equality is
    // allowed, as the profile is a bound and need not be exceeded.
    EXPECT_GE(std::fabs(saturated.result.points[i].EENH), std::fabs(normal.result.points[i].EENH));
    EXPECT_GE(std::fabs(saturated.result.points[i].CURG), std::fabs(normal.result.points[i].CURG));
  }
  // The 15 kV/cm of the case text has been replaced: the stored onset is in V/cm, and 0.1 kV/cm is
  // 100 V/cm.
  EXPECT_EQ(saturated.result.area.EONP, 100.0f);  // 0.1 kV/cm
}

TEST(RowEdge, ValuesEqualASingleRunAtThosePoints) {
  RunSettings settings;
  // Lies between two points of the 1 m ground row, so the edge values cannot be copied from the
  // profile.
  settings.row_edge = 17.5;
  const CaseRun run = run_text(bipole_text(), settings);
  ASSERT_EQ(run.edge.size(), 2u);
  // A row from -17.5 to 17.5 in a step of 35 has just the two edge points, left one first, which
  // is the order that run.edge must keep.
  const CaseRun alone = run_text(bipole_text("15 1.5 15 1.8", "POS -6 15 4 30.5 45.7 500",
                                             "NEG 6 15 4 30.5 45.7 -500", "-17.5 17.5 35"));
  ASSERT_EQ(alone.result.points.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(run.edge[i].x, alone.result.points[i].x);
    EXPECT_EQ(run.edge[i].EENH, alone.result.points[i].EENH);
    EXPECT_EQ(run.edge[i].CURG, alone.result.points[i].CURG);
  }
}

}  // namespace
}  // namespace ionbelt
