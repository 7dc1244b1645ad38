// A case given as values reads exactly as the case file holding the same
// values: the same AREA, bit for bit, and the same messages in the same
// places; a value that no case file can hold is refused where the file would
// fail to read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "input/case_reader.h"

namespace ionbelt {
namespace {

// The values of a case file that the reader accepted, as a script would give them.
CaseValues values_of(const CaseReading& r) {
  // Expects an accepted reading.
  CaseValues v;
  v.titles[0] = r.area.TITLE(1).trimmed();
  v.titles[1] = r.area.TITLE(2).trimmed();
  v.IUNIT = r.area.IUNIT;
  // Onsets and mobilities come from the reading, not from AREA, which holds them scaled (an onset
  // of 15 is stored as 15000). Dividing back could change the last bit and spoil the bitwise
  // comparison.
  v.onset_pos = r.onset_pos;
  v.mobility_pos = r.mobility_pos;
  v.onset_neg = r.onset_neg;
  v.mobility_neg = r.mobility_neg;
  v.XSTART = r.XSTART;
  v.XEND = r.XEND;
  v.XINC = r.XINC;
  v.STEP = r.area.STEP;
  // AREA counts bundles from 1 and the vector from 0, so bundle 1 becomes bundles[0]. The braces
  // fill the members by position, and their order has to follow the declaration.
  for (int i = 1; i <= r.area.NB; ++i) {
    v.bundles.push_back({r.area.BNAME(i).trimmed(), r.area.XB(i), r.area.YB(i), r.area.NCOND(i),
                         r.area.DIAM(i), r.area.SPAC(i), r.area.KV(i)});
  }
  return v;
}

// Joins both destinations into one string with a bar between them, so a single comparison checks
// wording, order and destination. A reading without messages gives just the bar.
std::string messages(const CaseReading& r) {
  std::ostringstream console, report;
  write_messages(r, console, report);
  return console.str() + "|" + report.str();
}

CaseReading read_text(const std::string& text) {
  std::istringstream in(text);
  return read_case(in);
}

// Walks the files directory of each test case and sends every accepted .dat file through the
// reader twice, once as text and once as values.
TEST(CaseValues, EveryAcceptedCaseFileReadsTheSameAsItsValues) {
  int compared = 0;
  for (const auto& dir : std::filesystem::directory_iterator(IONBELT_SOURCE_DIR "/tests/cases")) {
    if (!std::filesystem::is_directory(dir.path() / "files")) continue;
    for (const auto& file : std::filesystem::directory_iterator(dir.path() / "files")) {
      if (file.path().extension() != ".dat") continue;
      // Binary mode, so that carriage returns reach the reader as they are stored.
      std::ifstream in(file.path(), std::ios::binary);
      const CaseReading from_file = read_case(in);
      // Refused files are passed over because values_of needs a complete case.
      if (from_file.IERR != 0) continue;
      SCOPED_TRACE(file.path().string());
      const CaseReading from_values = read_case_values(values_of(from_file));
      EXPECT_EQ(from_values.IERR, 0);
      EXPECT_EQ(messages(from_values), messages(from_file));
      EXPECT_EQ(from_values.ground_cut, from_file.ground_cut);
      // Titles were given trimmed; the padded fields are equal all the same.
      EXPECT_EQ(std::memcmp(&from_values.area, &from_file.area, sizeof(AREA)), 0);
      ++compared;
    }
  }
  // Guards against passing without comparing anything, for instance if the case files were moved
  // or the reader refused them all.
  EXPECT_GT(compared, 5);
}

// Each change spoils a valid case in one place, and the paired text fails at the same place. An x
// stands where the value is NaN or infinite, and a text can stop at the failing value because
// nothing after it affects the messages.
TEST(CaseValues, RefusalsMatchTheFileHoldingTheValues) {
  const CaseValues base =
      values_of(read_text("T1\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\nPOS -6 15 4 30.5 45.7 500\n"
                          "NEG 6 15 4 30.5 45.7 -500\n"));
  // Being constexpr, these can be read inside the lambdas below without a capture, which matters
  // because only lambdas without captures convert to the function pointer in Case.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    void (*change)(CaseValues&);
    const char* file;  // the case file whose messages the values must give
  };

  const Case cases[] = {
      {"NaN onset", [](CaseValues& v) { v.onset_neg = kNaN; }, "T1\nT2\nM\n15 1.5 x 1.8\n"},
      {"onset beyond single precision", [](CaseValues& v) { v.onset_pos = 1e40; },
       "T1\nT2\nM\n1e40 1.5 15 1.8\n"},
      {"infinite ground row", [](CaseValues& v) { v.XEND = kInf; },
       "T1\nT2\nM\n15 1.5 15 1.8\n-30 x 1\n"},
      {"step leading away", [](CaseValues& v) { v.XINC = -1; },
       "T1\nT2\nM\n15 1.5 15 1.8\n-30 30 -1\n"},
      {"NaN increment", [](CaseValues& v) { v.STEP = kNaN; },
       "T1\nT2\nM\n15 1.5 15 1.8\n-30 30 1\nx\n"},
      {"no bundle", [](CaseValues& v) { v.bundles.clear(); },
       "T1\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\n"},
      {"NaN height of the second bundle", [](CaseValues& v) { v.bundles[1].YB = kNaN; },
       "T1\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\nPOS -6 15 4 30.5 45.7 500\nNEG 6 x\n"},
      {"three faults of one bundle",
       [](CaseValues& v) {
         // Half a conductor is below the minimum of 1, and the diameter and height fail as well.
         // The paired text leaves out the second bundle, which has no fault and so adds no
         // message.
         v.bundles[0].NCOND = 0.5;
         v.bundles[0].DIAM = 0;
         v.bundles[0].YB = -1;
       },
       "T1\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\nPOS -6 -1 0.5 0 45.7 500\n"},
      {"two bundles at one place", [](CaseValues& v) { v.bundles[1].XB = -6; },
       "T1\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\nPOS -6 15 4 30.5 45.7 500\n"
       "NEG -6 15 4 30.5 45.7 -500\n"},
      {"25 bundles",
       [](CaseValues& v) {
         // The copies stand at x = 3, 4 and so on up to 25. The sixth bundle therefore lands on
         // NEG at x = 6 and the same height, yet only the message about the number is expected:
         // the count is refused without any report of coincident bundles.
         while (v.bundles.size() < 25) {
           v.bundles.push_back(v.bundles[0]);
           v.bundles.back().XB = static_cast<double>(v.bundles.size());
         }
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy each time, so that changes do not pile up from one case to the next.
    CaseValues v = base;
    c.change(v);
    const CaseReading r = read_case_values(v);
    EXPECT_EQ(r.IERR, 1);
    // The case of 25 bundles has no paired text and is held against the literal message instead.
    if (c.file != nullptr) {
      EXPECT_EQ(messages(r), messages(read_text(c.file)));
    } else {
      EXPECT_EQ(messages(r), " *** NUMBER OF BUNDLES WILL EXCEED 24 ***\n|");
    }
  }
}

// In a file a line break would end the title or split the bundle line, so such a value has no file
// to be compared with and gets a message of its own. A lone carriage return counts as a break too.
// The messages number from 1: titles[1] is title 2 and bundles[0] is bundle 1.
TEST(CaseValues, LineBreaksInATitleOrNameAreRefused) {
  CaseValues v =
      values_of(read_text("T1\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\nPOS 0 15 1 30 0 500\n"));
  CaseValues title = v, name = v;
  title.titles[1] = "A\nB";
  name.bundles[0].name = "P\r";
  EXPECT_EQ(messages(read_case_values(title)),
            " title 2 holds a line break, which a case file cannot hold\n|");
  EXPECT_EQ(messages(read_case_values(name)),
            " the name of bundle 1 holds a line break, which a case file cannot hold\n|");
}

}  // namespace
}  // namespace ionbelt
