// Line source over a text stream; see case_lines.h.
#include "input/case_lines.h"

namespace ionbelt {

ReadStatus CaseLines::next(std::string& line) {
  line.clear();
  if (in_.bad()) {
    return ReadStatus::Fail;
  }
  if (!std::getline(in_, line)) {
    return in_.bad() ? ReadStatus::Fail : ReadStatus::Eof;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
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
