// The report: line count, fixed columns of the bundle and result rows, and
// the transit-time split.
#include "report/report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report/transit_time.h"

namespace ionbelt {
namespace {

// Splits the report at each CR LF and returns the lines without it, so a test can compare whole
// rows by index. A blank line stays in the vector as an empty string, which keeps the indices
// aligned with the report.
std::vector<std::string> report_lines(const AREA& area, const OUT& out,
                                      const Array1<real, kMaxBundles>& VON) {
  std::ostringstream file;
  write_report(area, out, VON, file);
  std::vector<std::string> lines;
  const std::string text = file.str();
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // After the loop, start sits just past the last CR LF. Text left after it would not be in the
  // vector, so this check is what reveals it. EXPECT is used because ASSERT cannot return from a
  // function that has a result.
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

// One bundle and one ground point; whatever is not set here stays zero. Tests take a copy and
// change only what they need.
AREA english_case() {
  AREA area{};
  area.NB = 1;
  area.NX = 1;
  area.IUNIT = 1;
  area.UNITL.assign(" FT.", 4);
  area.TITLE(1).assign("T1", 2);
  area.TITLE(2).assign("T2", 2);
  area.BNAME(1).assign("POS", 3);
  area.XB(1) = -20;
  area.YB(1) = 50;
  area.NCOND(1) = 2.9f;  // whole part 2
  area.DIAM(1) = 1.602f;
  area.SPAC(1) = 18;
  area.KV(1) = 500;
  area.XG(1) = -30;
  area.STEP = 0.5f;
  area.EONP = 16000;
  area.EONN = 15000;
  area.AMOBP = 1.4e-4f;
  area.AMOBN = 1.8e-4f;
  return area;
}

TEST(Report, ExampleRowsOfAnEnglishCase) {
  const AREA area = english_case();
  OUT out{};
  out.ENOM(1) = 25.34f;
  out.EENH(1) = 31.87f;
  out.CURG(1) = 12.56f;
  out.IONG(1) = 15234;
  out.TTR(1) = 7.3f;
  out.IBND(1) = 1;
  // Both exponent columns are ten wide. The positive value leaves a blank in front, while the
  // minus sign of the next one fills its column, so the two print joined as 0.123E-03-0.457E-05.
  out.CURB(1) = 0.123e-3f;
  out.RHOB(1) = -0.457e-5f;
  Array1<real, kMaxBundles> VON{};
  VON(1) = 612.4f;
  const std::vector<std::string> lines = report_lines(area, out, VON);
  // ASSERT stops the test here if lines are missing, before the indexing below could run past the
  // end.
  ASSERT_EQ(lines.size(), 18u);  // 16 + NB + NX
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[2], " T1" + std::string(66, ' '));
  EXPECT_EQ(lines[6],
            "                FEET    FEET     NxIN DIAM   INCHES     LINE-GND    CORONA-ONSET");
  EXPECT_EQ(lines[7],
            "  1    POS    -20.00   50.00     2x 1.602     18.00       500.0         612.4");
  EXPECT_EQ(lines[9],
            " POSITIVE CORONA ONSET = 16.00 KV/CM    POSITIVE ION MOBILITY =  1.40 CM**2/V/SEC");
  EXPECT_EQ(lines[10],
            " NEGATIVE CORONA ONSET = 15.00 KV/CM    NEGATIVE ION MOBILITY =  1.80 CM**2/V/SEC");
  EXPECT_EQ(lines[12], " INTEGRATION INCREMENT =  0.50 FT.");
  EXPECT_EQ(lines[16],
            "      FT.    KV/M    KV/M  nA/M**2  PER CC   HR:MN:SEC   NO.   AMP/M**2 COUL/M**3");
  EXPECT_EQ(lines[17],
            "   -30.00   25.34   31.87    12.56   15234    0: 0: 7.3   1   0.123E-03-0.457E-05");
}

TEST(Report, PointWithoutResultPrintsZerosAndOverflowsPrintAsterisks) {
  AREA area = english_case();
  // Point 1 keeps the zeros of OUT{} and gives the plain zero row; point 2 holds the overflowing
  // values.
  area.NX = 2;
  // 123456.00 takes nine characters in a column of eight, so the whole column turns to asterisks.
  area.XG(2) = 123456.0f;
  OUT out{};
  out.ENOM(2) = -123456.0f;
  out.CURG(2) = 1e9f;
  out.IONG(2) = INT32_MIN;
  out.TTR(2) = 3.6e8f;  // 100000 hours
  out.IBND(2) = 24;
  out.CURB(2) = -1.0f / 0.0f;
  out.RHOB(2) = 0.0f / 0.0f;
  Array1<real, kMaxBundles> VON{};
  VON(1) = 1.0f / 0.0f;  // a bundle whose charge is zero
  const std::vector<std::string> lines = report_lines(area, out, VON);
  ASSERT_EQ(lines.size(), 19u);
  // The onset column is the last eight characters of the 77-character bundle row, hence offset 69.
  EXPECT_EQ(lines[7].substr(69), "********");
  EXPECT_EQ(lines[17],
            "   -30.00    0.00    0.00     0.00       0    0: 0: 0.0   0   0.000E+00 0.000E+00");
  // 100000 hours overflow int 5; c = 1/3600 rounded up leaves 8.7 s over the hours.
  const std::string stars = " " + std::string(8, '*') + std::string(8, '*') + "    0.00" +
                            std::string(9, '*') + std::string(8, '*') + std::string(5, '*');
  EXPECT_EQ(lines[18], stars + ": 0: 8.7  24  " + std::string(20, '*'));
}

TEST(Report, MetricUnitLine) {
  AREA area = english_case();
  // IUNIT selects the column headings and UNITL supplies the increment's unit, so both are set.
  // The increment itself prints as 0.50 in either system.
  area.IUNIT = 2;
  area.UNITL.assign(" MTR", 4);
  OUT out{};
  Array1<real, kMaxBundles> VON{};
  const std::vector<std::string> lines = report_lines(area, out, VON);
  EXPECT_EQ(lines[6],
            "                MTRS    MTRS     NxMM DIAM     CM       LINE-GND    CORONA-ONSET");
  EXPECT_EQ(lines[12], " INTEGRATION INCREMENT =  0.50 MTR");
}

TEST(TransitTime, SplitIntoHoursMinutesSeconds) {
  struct Case {
    real TTR;
    int hours, minutes;
    const char* seconds;  // as printed
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 0, "0.0"},
      {7.3f, 0, 0, "7.3"},
      {60, 0, 1, "0.0"},
      {3600, 1, 0, "0.0"},
      {3725.5f, 1, 2, "5.5"},
      {119.96f, 0, 1, "60.0"},   // 59.96 s print as 60.0; nothing carries
      {3.6e8f, 100000, 0, "8.7"},  // 3.6e8 x 0.00027777778 = 100000.0024 h
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.TTR);
    const HoursMinutesSeconds t = split_transit_time(c.TTR);
    EXPECT_EQ(t.hours, c.hours);
    EXPECT_EQ(t.minutes, c.minutes);
    char buf[16];
    // Seconds are compared as printed to one decimal, so small single-precision differences do not
    // matter and the rounding of 59.96 to 60.0 is covered.
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(t.seconds));
    EXPECT_STREQ(buf, c.seconds);
  }
}

}  // namespace
}  // namespace ionbelt
