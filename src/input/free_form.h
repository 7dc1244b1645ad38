// One free-form read of the case file. A read starts at the next line of the
// file and takes its values in turn; values are separated by blanks (space or
// tab), by a comma with or without blanks around it, or by line ends; blank
// lines are skipped; whatever follows the read's last value on its line is
// ignored (the next read starts on a new line).
//
// Read failures: an empty value (a comma at the start of the read, or two
// commas with only blanks or line ends between them), a number that is not
// [sign] digits [. digits] [E|e [sign] digits], a number that is not finite in
// single precision, a quoted name without its closing quote on the line or
// with anything but a blank, comma or line end after it.
#pragma once

#include <string>

#include "input/case_lines.h"
#include "model/array1.h"
#include "model/real.h"

namespace ionbelt {

class FreeFormRead {
 public:
  explicit FreeFormRead(CaseLines& lines) : lines_(lines) {}

  // Reads one number, correctly rounded to single precision from its text.
  ReadStatus number(real& value);

  // Reads one name, bare (ending at a blank or comma) or between ' or ".
  // Only its first 4 characters are kept, blank-padded.
  ReadStatus name(Text<4>& value);

 private:
  ReadStatus next_value_start();
  std::string bare_token();

  CaseLines& lines_;
  std::string line_;
  std::size_t pos_ = 0;
  bool have_line_ = false;
  bool first_value_ = true;
};

// True when text is a decimal number in the accepted syntax.
bool is_number_text(const std::string& text);

}  // namespace ionbelt
