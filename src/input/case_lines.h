// Line source over a text stream: lines end with LF or CR LF (a CR is dropped
// only directly before the LF or at the very end of the stream); a last line
// without a line end still counts. Tells end of input apart from a read failure.
#pragma once

#include <istream>
#include <string>

namespace ionbelt {

enum class ReadStatus { Ok, Eof, Fail };

class CaseLines {
 public:
  explicit CaseLines(std::istream& in) : in_(in) {}

  // Reads the next line into `line` (without its line end).
  ReadStatus next(std::string& line);

 private:
  std::istream& in_;
};

// True for the characters that the free-form rules treat as blanks.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// True when a line holds nothing but blanks (or nothing at all).
bool all_blank(const std::string& line);

}  // namespace ionbelt
