// Case reader: what an accepted case leaves in AREA, and where each refusal
// writes its message.
#include "input/case_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ionbelt {
namespace {

// Keeps the text of the two destinations apart, so that a message sent to the wrong stream fails a
// test even when its wording is right.
struct Outcome {
  int IERR = 0;
  std::string console, report;
};

// Reads a case and renders its messages as a run would. The AREA is handed back through the
// argument and is overwritten whether or not the case is accepted, so one variable can serve
// several reads in a row.
Outcome read(const std::string& text, AREA& area) {
  std::istringstream in(text);
  const CaseReading reading = read_case(in);
  area = reading.area;
  std::ostringstream console, report;
  write_messages(reading, console, report);
  Outcome out;
  out.IERR = reading.IERR;
  out.console = console.str();
  out.report = report.str();
  return out;
}

// Everything before the bundle lines, and valid up to there: a test that appends bundle lines
// knows that a refusal comes from those lines. By itself it is refused for want of a first bundle.
const char* const kHead = "TITLE ONE\nTITLE TWO\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\n";

// The text mixes what free-format input allows: CR LF ends, a comma between values, a quoted name
// with a blank, values carried on to the next line, and surplus items (99, extra) that are
// dropped.
TEST(CaseReader, AcceptedCaseFillsArea) {
  const std::string long_title(80, 'T');
  AREA area{};
  const Outcome out = read(long_title + "\r\nshort\r\nM and more words\r\n" +
                               "15, 1.5\r\n 16 1.8 99\r\n0 0.5 0.1\r\n1e-4\r\n" +
                               "'A B' -6 15 4 30.5 45.7 500\r\n" +
                               "NEGATIVE 6 15\r\n 4 30.5 45.7 -500 extra\r\n" + "GND 0 20 1 10",
                           area);
  EXPECT_EQ(out.IERR, 0);
  // A step of exactly 1e-4 draws no warning; the smaller steps 0.00001 and 0 in the tests below
  // do.
  EXPECT_EQ(out.console, "");
  EXPECT_EQ(out.report, "");
  // Titles are fixed fields of 68 characters without a terminator, hence the explicit length: 80
  // letters are cut, a short title is padded with blanks, and the carriage return is not kept.
  EXPECT_EQ(std::string(area.TITLE(1).c, 68), std::string(68, 'T'));
  EXPECT_EQ(std::string(area.TITLE(2).c, 68), "short" + std::string(63, ' '));
  EXPECT_EQ(area.IUNIT, 2);
  EXPECT_EQ(std::string(area.UNITL.c, 4), " MTR");
  EXPECT_EQ(area.EONP, 15000.0f);
  // Pins the rounding as well as the value: the product with the single-precision 0.0001 is formed
  // in double and only then narrowed. 1.5 is exact in binary and needs no cast, while 1.8 has to
  // start from its single-precision value to give the same bits.
  EXPECT_EQ(area.AMOBP, static_cast<real>(1.5 * static_cast<double>(0.0001f)));
  EXPECT_EQ(area.EONN, 16000.0f);
  EXPECT_EQ(area.AMOBN,
            static_cast<real>(static_cast<double>(1.8f) * static_cast<double>(0.0001f)));
  // Five points, not six: 0.1 in single precision is slightly more than 0.1, so five exact steps
  // from 0 land just past the end at 0.5.
  EXPECT_EQ(area.NX, 5);
  EXPECT_EQ(area.STEP, 1e-4f);
  // The third line ends the file after four values: ignored, NB counts two.
  ASSERT_EQ(area.NB, 2);
  // Names are four characters wide: the quoted one keeps its inner blank and is padded, NEGATIVE
  // is cut to NEGA.
  EXPECT_EQ(std::string(area.BNAME(1).c, 4), "A B ");
  EXPECT_EQ(std::string(area.BNAME(2).c, 4), "NEGA");
  EXPECT_EQ(area.XB(2), 6.0f);
  EXPECT_EQ(area.NCOND(2), 4.0f);
  EXPECT_EQ(area.DIAM(2), 30.5f);
  EXPECT_EQ(area.SPAC(2), 45.7f);
  EXPECT_EQ(area.KV(2), -500.0f);
}

// A step of 0 is only warned about and the case still stands. A ground increment of 0 passes too
// because the row starts and ends at the same x; with 0 10 0 it is refused, as the refusals below
// show.
TEST(CaseReader, EnglishCaseAndSmallStepWarning) {
  AREA area{};
  const Outcome out = read("A\nB\nE\n1 1 1 1\n0 0 0\n0\nP 0 10 1 10 0 100\n", area);
  EXPECT_EQ(out.IERR, 0);
  EXPECT_EQ(out.console, " *** INTEGRATION STEP SIZE MAY BE TOO SMALL ***\n");
  EXPECT_EQ(area.IUNIT, 1);
  EXPECT_EQ(std::string(area.UNITL.c, 4), " FT.");
  EXPECT_EQ(area.NB, 1);
}

// Bundle i stands at x = i, so no two coincide and the count is the only thing that can refuse the
// case. The second argument is what follows the last bundle line.
std::string bundles(int count, const char* after) {
  std::string text = kHead;
  for (int i = 1; i <= count; ++i) {
    text += "B" + std::to_string(i) + " " + std::to_string(i) + " 10 1 20 0 100\n";
  }
  return text + after;
}

TEST(CaseReader, TwentyFourBundlesAtMost) {
  AREA area{};
  Outcome out = read(bundles(24, "\n \t \n"), area);
  EXPECT_EQ(out.IERR, 0);
  EXPECT_EQ(area.NB, 24);
  out = read(bundles(24, "\nX\n"), area);
  EXPECT_EQ(out.IERR, 1);
  EXPECT_EQ(out.console, " *** NUMBER OF BUNDLES WILL EXCEED 24 ***\n");
  out = read(bundles(25, ""), area);
  EXPECT_EQ(out.IERR, 1);
  EXPECT_EQ(out.console, " *** NUMBER OF BUNDLES WILL EXCEED 24 ***\n");
}

// Each text must give exactly these messages on both streams, and IERR 1 even where the message
// calls itself a warning. A bundle line cut short by the end of the file is refused when it is the
// first, although the accepted case above ignores one after two complete bundles. The faults of
// one bundle are all reported together, and coincident pairs are listed by the lower number, then
// by the higher.
TEST(CaseReader, Refusals) {
  struct Case {
    std::string text;
    const char* console;
    const char* report;
  };
  // A std::string, since two character pointers cannot be joined with +.
  const std::string h = kHead;
  // clang-format off
  const Case cases[] = {
      {"", " *** EOF OR FORMAT ERROR IN  TITLE ***\n", ""},
      {"ONE\n", " *** EOF OR FORMAT ERROR IN  TITLE ***\n", ""},
      {"A\nB\n", " *** EOF OR FORMAT ERROR IN E-M ***\n", ""},
      {"A\nB\ne\n", " *** METRIC-ENGLISH INCORRECTLY SPECIFIED ***\n", ""},
      {"A\nB\n\n", " *** METRIC-ENGLISH INCORRECTLY SPECIFIED ***\n", ""},
      {"A\nB\nM\n1 2 3\n", " *** EOF OR FORMAT ERROR IN ONSET OR MOBILILITY ***\n", ""},
      {"A\nB\nM\n1 2 x 4\n", " *** EOF OR FORMAT ERROR IN ONSET OR MOBILILITY ***\n", ""},
      {"A\nB\nM\n1 2 3 4\n0 1\n", " *** EOF OR FORMAT ERROR IN CALCULATION POINTS ***\n", ""},
      {"A\nB\nM\n1 2 3 4\n0 10 0\n", " *** XINC MUST BE POSITIVE FOR THIS CASE ***\n", ""},
      {"A\nB\nM\n1 2 3 4\n10 0 1\n", " *** XINC MUST BE NEGATIVE FOR THIS CASE ***\n", ""},
      {"A\nB\nM\n1 2 3 4\n0 10 1\n", " *** ERROR IN INTEGRATION STEP ***\n", ""},
      {"A\nB\nM\n1 2 3 4\n0 10 1\nnan\n", " *** ERROR IN INTEGRATION STEP ***\n", ""},
      {h, "", " *** ERROR IN LINE  1 OF GEOMETRY ***\r\n"},
      {h + "A 0 10 1 20\n", "", " *** ERROR IN LINE  1 OF GEOMETRY ***\r\n"},
      {h + "A 0 10 1 20 0 1\nB 1 10 1 20 0 1\nC 2 X 1 20 0 1\n", "",
       " *** ERROR IN LINE  3 OF GEOMETRY ***\r\n"},
      {h + "A 0 10 1 20 0 1\nB 1 10 inf\n", "", " *** ERROR IN LINE  2 OF GEOMETRY ***\r\n"},
      {h + "A 0 10 0 0 0 1\n",
       " *** NO. OF CONDUCTOR MUST BE .GE. 1 ***\n *** DIAMETER CANNOT BE ZERO OR NEGATIVE ***\n", ""},
      {h + "A 0 0 2 -1 0 1\n",
       " *** DIAMETER CANNOT BE ZERO OR NEGATIVE ***\n"
       " *** WHEN NO. COND GT 1, EQV SP CANNOT BE ZERO ***\n"
       " *** BUNDLE HEIGHT MUST BE ABOVE GROUND ***\n", ""},
      {h + "A 0 -5 1 20 0 1\n", " *** BUNDLE HEIGHT MUST BE ABOVE GROUND ***\n", ""},
      {h + "A 0 10 1 20 0 1\nB 1 10 1 20 0 1\nC 0 10 1 20 0 1\nD 1 10 1 20 0 1\nE 0 10 1 20 0 1\n", "",
       " *** WARNING:BUNDLES  1 AND  3 HAVE SAME X,Y COORDINATES ***\r\n"
       " *** WARNING:BUNDLES  1 AND  5 HAVE SAME X,Y COORDINATES ***\r\n"
       " *** WARNING:BUNDLES  2 AND  4 HAVE SAME X,Y COORDINATES ***\r\n"
       " *** WARNING:BUNDLES  3 AND  5 HAVE SAME X,Y COORDINATES ***\r\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AREA area{};
    const Outcome out = read(c.text, area);
    EXPECT_EQ(out.IERR, 1);
    EXPECT_EQ(out.console, c.console);
    EXPECT_EQ(out.report, c.report);
  }
}

TEST(CaseReader, MessagesKeepTheirOrderAndDestination) {
  // A small increment (console), a bundle line with two faults (console) and
  // two coincident pairs (report): each destination in the order met.
  std::istringstream in(
      "T1\nT2\nM\n15 1.5 15 1.8\n0 1 1\n0.00001\nA 0 10 0 0 0 1\n");
  const CaseReading reading = read_case(in);
  EXPECT_EQ(reading.IERR, 1);
  // One warning for the step, then one message each for the zero conductor count and the zero
  // diameter. The step alone would not refuse the case; the bundle does.
  ASSERT_EQ(reading.messages.size(), 3u);
  EXPECT_EQ(reading.messages[0].to, MessageTo::Console);
  // The stored text has neither the leading blank nor the line end. Those appear in the written
  // output, with LF on the console and CR LF in the report.
  EXPECT_EQ(reading.messages[0].text, "*** INTEGRATION STEP SIZE MAY BE TOO SMALL ***");
  EXPECT_EQ(reading.messages[2].text, "*** DIAMETER CANNOT BE ZERO OR NEGATIVE ***");
  std::istringstream pairs("T1\nT2\nM\n15 1.5 15 1.8\n0 1 1\n0.1\n"
                           "A 0 10 1 30 0 1\nB 0 10 1 30 0 1\nC 0 10 1 30 0 1\n");
  std::ostringstream console, report;
  write_messages(read_case(pairs), console, report);
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(report.str(),
            " *** WARNING:BUNDLES  1 AND  2 HAVE SAME X,Y COORDINATES ***\r\n"
            " *** WARNING:BUNDLES  1 AND  3 HAVE SAME X,Y COORDINATES ***\r\n"
            " *** WARNING:BUNDLES  2 AND  3 HAVE SAME X,Y COORDINATES ***\r\n");
}

// A row may hold 100 points. From 0 to 99 by 1 is exactly 100 and 99.5 adds none, so neither is
// cut; 0 to 100 would need 101, so the last is dropped and ground_cut is set. The case is accepted
// all the same.
TEST(CaseReader, TellsWhenTheGroundRowIsCutAt100) {
  struct Case {
    const char* row;
    int NX;
    bool cut;
  };
  const Case cases[] = {{"0 99 1", 100, false}, {"0 99.5 1", 100, false}, {"0 100 1", 100, true},
                        {"0 10 1", 11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::istringstream in(std::string("T1\nT2\nM\n15 1.5 15 1.8\n") + c.row +
                          "\n0.1\nA 0 10 1 30 0 1\n");
    const CaseReading reading = read_case(in);
    EXPECT_EQ(reading.IERR, 0);
    EXPECT_EQ(reading.area.NX, c.NX);
    EXPECT_EQ(reading.ground_cut, c.cut);
  }
}

}  // namespace
}  // namespace ionbelt
