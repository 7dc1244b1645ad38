// Line source over a text stream; see case_lines.h.
#include "input/case_lines.h"

#include <limits>
#include <new>

namespace ionbelt {

ReadStatus CaseLines::next(std::string& line) {
  using traits = std::istream::traits_type;
  line.clear();
  if (!in_.good()) {
    return in_.bad() ? ReadStatus::Fail : ReadStatus::Eof;
  }
  std::streambuf* const buf = in_.rdbuf();
  // One byte more than the limit is kept, so that a line of exactly
  // kMaxLineBytes followed by CR LF is not taken for a longer one.
  const std::size_t keep = kMaxLineBytes + 1;
  bool too_long = false;
  try {
    for (;;) {
      const traits::int_type c = buf == nullptr ? traits::eof() : buf->sbumpc();
      if (traits::eq_int_type(c, traits::eof())) {
        // A last line without a line end still counts; nothing at all is the end.
        in_.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
        if (line.empty()) {
          return ReadStatus::Eof;
        }
        break;
      }
      if (traits::to_char_type(c) == '\n') {
        break;
      }
      if (line.size() == keep) {
        too_long = true;
        if (long_line_ == LongLine::Fail) {
          // A read failure at once, and for good: the rest of the line is
          // not read at all, so a source without line ends (/dev/zero)
          // cannot hold the reader.
          in_.setstate(std::ios::badbit);
          return ReadStatus::Fail;
        }
        // Skip the rest of the console line without storing it.
        in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        break;
      }
      line.push_back(traits::to_char_type(c));
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    in_.setstate(std::ios::badbit);
    return ReadStatus::Fail;
  }
  if (!too_long && !line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  if (too_long || line.size() > kMaxLineBytes) {
    if (long_line_ == LongLine::Fail) {
      in_.setstate(std::ios::badbit);  // nothing after it is read
      return ReadStatus::Fail;
    }
    line.resize(kMaxLineBytes);
  }
  return ReadStatus::Ok;
}

bool all_blank(const std::string& line) {
  for (char c : line) {
    if (!is_blank(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace ionbelt
