// One free-form read of the case file; see free_form.h.
#include "input/free_form.h"

#include <cmath>
#include <cstdlib>

namespace ionbelt {
namespace {

bool ends_value(char c) { return is_blank(c) || c == ','; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_number_text(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  std::size_t digits = 0;
  while (i < n && is_digit(text[i])) {
    ++i;
    ++digits;
  }
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && is_digit(text[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) {
    return false;
  }
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      ++i;
    }
    std::size_t exp_digits = 0;
    while (i < n && is_digit(text[i])) {
      ++i;
      ++exp_digits;
    }
    if (exp_digits == 0) {
      return false;
    }
  }
  return i == n;
}

// Moves to the first character of the next value, across separators and
// line ends; fails on an empty value.
ReadStatus FreeFormRead::next_value_start() {
  bool comma_seen = false;
  for (;;) {
    if (!have_line_ || pos_ >= line_.size()) {
      const ReadStatus status = lines_.next(line_);
      if (status != ReadStatus::Ok) {
        return status;
      }
      have_line_ = true;
      pos_ = 0;
      continue;
    }
    const char c = line_[pos_];
    if (is_blank(c)) {
      ++pos_;
    } else if (c == ',') {
      if (first_value_ || comma_seen) {
        return ReadStatus::Fail;  // empty value
      }
      comma_seen = true;
      ++pos_;
    } else {
      first_value_ = false;
      return ReadStatus::Ok;
    }
  }
}

std::string FreeFormRead::bare_token() {
  const std::size_t start = pos_;
  while (pos_ < line_.size() && !ends_value(line_[pos_])) {
    ++pos_;
  }
  return line_.substr(start, pos_ - start);
}

ReadStatus FreeFormRead::number(real& value) {
  const ReadStatus status = next_value_start();
  if (status != ReadStatus::Ok) {
    return status;
  }
  const std::string text = bare_token();
  if (!is_number_text(text)) {
    return ReadStatus::Fail;
  }
  // strtof rounds correctly from the decimal text (C locale: the program
  // never changes it); overflow gives infinity, which is refused.
  const real parsed = std::strtof(text.c_str(), nullptr);
  if (!std::isfinite(parsed)) {
    return ReadStatus::Fail;
  }
  value = parsed;
  return ReadStatus::Ok;
}

ReadStatus FreeFormRead::name(Text<4>& value) {
  const ReadStatus status = next_value_start();
  if (status != ReadStatus::Ok) {
    return status;
  }
  const char quote = line_[pos_];
  if (quote != '\'' && quote != '"') {
    const std::string text = bare_token();
    value.assign(text.data(), static_cast<int>(text.size()));
    return ReadStatus::Ok;
  }
  std::string text;
  ++pos_;
  for (;;) {
    if (pos_ >= line_.size()) {
      return ReadStatus::Fail;  // no closing quote on the line
    }
    const char c = line_[pos_++];
    if (c != quote) {
      text += c;
    } else if (pos_ < line_.size() && line_[pos_] == quote) {
      text += quote;  // a doubled quote stands for one
      ++pos_;
    } else {
      break;
    }
  }
  if (pos_ < line_.size() && !ends_value(line_[pos_])) {
    return ReadStatus::Fail;
  }
  value.assign(text.data(), static_cast<int>(text.size()));
  return ReadStatus::Ok;
}

}  // namespace ionbelt
