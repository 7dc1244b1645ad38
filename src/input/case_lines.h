// Line source over a text stream: lines end with LF or CR LF (a CR is dropped
// only directly before the LF or at the very end of the stream); a last line
// without a line end still counts. Tells end of input apart from a read failure.
// A line is kept up to kMaxLineBytes. A longer case-file line is a read
// failure as soon as it passes the limit (nothing more is read); the rest of
// a longer console line is skipped without being stored. Either way a huge
// line costs no memory.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace ionbelt {

enum class ReadStatus { Ok, Eof, Fail };

constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;  // 1 MiB

// What a line longer than kMaxLineBytes gives: a read failure (case files) or
// its first kMaxLineBytes (console answers).
enum class LongLine { Fail, Cut };

class CaseLines {
 public:
  explicit CaseLines(std::istream& in, LongLine long_line = LongLine::Fail)
      : in_(in), long_line_(long_line) {}

  // Reads the next line into `line` (without its line end).
  ReadStatus next(std::string& line);

 private:
  std::istream& in_;
  LongLine long_line_;
};

// True for the characters that the free-form rules treat as blanks.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// True when a line holds nothing but blanks (or nothing at all).
bool all_blank(const std::string& line);

}  // namespace ionbelt
