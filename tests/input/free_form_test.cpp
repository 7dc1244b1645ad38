// Free-form reads: separators, line continuation, names, and the read failures.
#include "input/free_form.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ionbelt {
namespace {

// Reads `count` numbers in one read; returns the status of the last attempt.
ReadStatus read_numbers(CaseLines& lines, int count, std::vector<real>& values) {
  FreeFormRead read(lines);
  values.clear();
  for (int i = 0; i < count; ++i) {
    real v = 0;
    const ReadStatus status = read.number(v);
    if (status != ReadStatus::Ok) {
      return status;
    }
    values.push_back(v);
  }
  return ReadStatus::Ok;
}

TEST(FreeForm, SeparatorsLineEndsAndBlankLines) {
  std::istringstream in("1 2,3 , 4\t5,\r\n\r\n  \t \n6\n7 8 9\n");
  CaseLines lines(in);
  std::vector<real> v;
  ASSERT_EQ(read_numbers(lines, 6, v), ReadStatus::Ok);
  EXPECT_EQ(v, (std::vector<real>{1, 2, 3, 4, 5, 6}));
  // The next read starts on a new line; the rest of a read's last line is ignored.
  ASSERT_EQ(read_numbers(lines, 1, v), ReadStatus::Ok);
  EXPECT_EQ(v[0], 7.0f);
  EXPECT_EQ(read_numbers(lines, 1, v), ReadStatus::Eof);
}

TEST(FreeForm, NumbersRoundCorrectlyToSingle) {
  struct Case {
    const char* text;
    real expected;
  };
  // clang-format off
  const Case cases[] = {
      {"0.1", 0.1f}, {"-6", -6.0f}, {"+15", 15.0f}, {"1.", 1.0f}, {".5", 0.5f},
      {"1e3", 1000.0f}, {"2.5E-3", 0.0025f}, {"-1.5e+2", -150.0f},
      {"0.30487806", 0.30487806f}, {"1e-50", 0.0f},
      {"3.4028235e38", 3.4028235e38f},
      // halfway between two floats in decimal text: must round to even, not via double
      {"1.0000000596046447753906250", 1.0f},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    CaseLines lines(in);
    std::vector<real> v;
    ASSERT_EQ(read_numbers(lines, 1, v), ReadStatus::Ok);
    EXPECT_EQ(v[0], c.expected);
  }
}

TEST(FreeForm, ReadFailures) {
  // clang-format off
  const char* cases[] = {
      "1D3", "1+3", "2*5", "0x10", "1/2", "abc", ".", "-", "1e", "1e+", "1.2.3",
      "nan", "inf", "-infinity", "1e40", "-1e39",
      ",1 2 3",          // comma at the start of a read
      "1,,2 3",          // two commas
      "1 , , 2 3",       // two commas with blanks between
      "1,\n,2 3",        // two commas with a line end between
      "'1' 2 3",         // quoted text is not a number
  };
  // clang-format on
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    CaseLines lines(in);
    std::vector<real> v;
    EXPECT_EQ(read_numbers(lines, 3, v), ReadStatus::Fail);
  }
}

TEST(FreeForm, CommaBeforeLineEndIsASeparator) {
  std::istringstream in("1,\n2\n,3\n");
  CaseLines lines(in);
  std::vector<real> v;
  ASSERT_EQ(read_numbers(lines, 3, v), ReadStatus::Ok);
  EXPECT_EQ(v, (std::vector<real>{1, 2, 3}));
}

TEST(FreeForm, EndOfFileBeforeAllValues) {
  std::istringstream in("1 2\n\n");
  CaseLines lines(in);
  std::vector<real> v;
  EXPECT_EQ(read_numbers(lines, 3, v), ReadStatus::Eof);
}

TEST(FreeForm, Names) {
  struct Case {
    const char* text;
    const char* expected;  // 4 characters
  };
  // clang-format off
  const Case cases[] = {
      {"POS 1", "POS "},
      {"POSITIVE 1", "POSI"},
      {"P/1,1", "P/1 "},           // a bare name may hold a slash, ends at a comma
      {"'A B' 1", "A B "},         // quoted names may hold blanks
      {"\"A,B\",1", "A,B "},       // and commas
      {"'IT''S' 1", "IT'S"},       // a doubled quote stands for one
      {"'' 1", "    "},
      {"\t\tNEG\t1", "NEG "},
      {"\n\nN1 1", "N1  "},         // a read skips blank lines before its first value
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    CaseLines lines(in);
    FreeFormRead read(lines);
    Text<4> name{};
    ASSERT_EQ(read.name(name), ReadStatus::Ok);
    EXPECT_EQ(std::string(name.c, 4), c.expected);
    real v = 0;
    EXPECT_EQ(read.number(v), ReadStatus::Ok);
    EXPECT_EQ(v, 1.0f);
  }
}

TEST(FreeForm, NameFailures) {
  for (const char* text : {"'AB 1", "'AB'C 1", "\"AB\"' 1", ", AB"}) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    CaseLines lines(in);
    FreeFormRead read(lines);
    Text<4> name{};
    EXPECT_EQ(read.name(name), ReadStatus::Fail);
  }
}

TEST(CaseLinesTest, LineEndsAndCarriageReturns) {
  std::istringstream in("a\r\nb\rc\n\r\r\nlast\r");
  CaseLines lines(in);
  std::string line;
  std::vector<std::string> got;
  while (lines.next(line) == ReadStatus::Ok) {
    got.push_back(line);
  }
  // Only the CR directly before the LF, or at the very end, is dropped.
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b\rc", "\r", "last"}));
}

// A case-file line past the limit is a read failure at once and nothing more
// is read (a source without line ends cannot hold the reader); a console line
// is cut and the rest of it skipped.
TEST(CaseLinesTest, LongLinesFailOrAreCutAndTheRestIsSkipped) {
  // Lines of the limit and one byte more, each followed by a short line.
  const std::string limit(kMaxLineBytes, 'x');
  struct Case {
    std::string first;  // the long line's text, its line end included
    LongLine mode;
    ReadStatus status;
    std::size_t kept;
  };
  const Case cases[] = {
      {limit + "\r\n", LongLine::Fail, ReadStatus::Ok, kMaxLineBytes},
      {limit + "\n", LongLine::Fail, ReadStatus::Ok, kMaxLineBytes},
      {limit + "y\n", LongLine::Fail, ReadStatus::Fail, 0},
      {limit + limit + "\r\n", LongLine::Fail, ReadStatus::Fail, 0},
      {limit + "y\n", LongLine::Cut, ReadStatus::Ok, kMaxLineBytes},
      {limit + limit + "\n", LongLine::Cut, ReadStatus::Ok, kMaxLineBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.first.size() << " bytes, mode " << static_cast<int>(c.mode));
    std::istringstream in(c.first + "next\n");
    CaseLines lines(in, c.mode);
    std::string line;
    EXPECT_EQ(lines.next(line), c.status);
    if (c.status == ReadStatus::Fail) {
      EXPECT_EQ(lines.next(line), ReadStatus::Fail);
      continue;
    }
    EXPECT_EQ(line, limit.substr(0, c.kept));
    EXPECT_EQ(lines.next(line), ReadStatus::Ok);
    EXPECT_EQ(line, "next");
    EXPECT_EQ(lines.next(line), ReadStatus::Eof);
  }
  // A long last line without a line end.
  std::istringstream in(limit + "y");
  CaseLines lines(in);
  std::string line;
  EXPECT_EQ(lines.next(line), ReadStatus::Fail);
  EXPECT_EQ(lines.next(line), ReadStatus::Fail);
}

}  // namespace
}  // namespace ionbelt
