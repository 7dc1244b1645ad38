// Text of an SVG (XML) document built element by element: escaping of text
// and attribute values, repair of text that is not valid UTF-8, and numbers
// written as std::to_chars writes them (model/float_text.h).
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ionbelt::svg {

// `text` as valid UTF-8 that XML 1.0 accepts: control characters other than
// tab are dropped, each byte that does not belong to a valid UTF-8 sequence
// (and U+FFFE, U+FFFF) becomes '?'. Not escaped.
std::string valid_text(std::string_view text);

// valid_text() with &, <, >, " and ' written as entities: safe as element
// text and as a quoted attribute value.
std::string escape(std::string_view text);

// Number of characters (UTF-8 lead bytes) of `text`.
std::size_t char_count(std::string_view text);

// `v` as std::to_chars writes it in `format` with `precision` into a buffer
// of 128 characters; "0" when it does not fit.
std::string number(double v, std::chars_format format, int precision);

// Pixel coordinate: at most two decimals, trailing zeros dropped, "-0" as
// "0"; non-finite values as 0, magnitudes clamped to 1e5.
std::string px(double v);

// One attribute; a number is written as a pixel coordinate (px).
struct Attribute {
  Attribute(const char* attribute_name, std::string attribute_value)
      : name(attribute_name), value(std::move(attribute_value)) {}
  Attribute(const char* attribute_name, const char* attribute_value)
      : name(attribute_name), value(attribute_value) {}
  Attribute(const char* attribute_name, double attribute_value)
      : name(attribute_name), value(px(attribute_value)) {}

  const char* name;
  std::string value;  // not escaped: the writer escapes it
};
using Attributes = std::vector<Attribute>;

// Appends elements to a document, one element per line. Element and
// attribute names are written as given; attribute values and text are
// escaped. Elements opened must be closed in reverse order.
class Writer {
 public:
  // Start tag. With `one_line`, the children and the end tag follow on the
  // same line.
  void open(const char* name, const Attributes& attributes, bool one_line = false);
  // End tag of the element opened last.
  void close();
  // Element without content: <name .../>.
  void empty(const char* name, const Attributes& attributes);
  // Element with text content: <name ...>text</name>.
  void text(const char* name, const Attributes& attributes, std::string_view text);

  // The document so far.
  const std::string& str() const { return out_; }

 private:
  void start_tag(const char* name, const Attributes& attributes);
  void end_line();

  struct Open {
    const char* name;
    bool one_line;
  };
  std::string out_;
  std::vector<Open> open_;
  int one_line_depth_ = 0;
};

}  // namespace ionbelt::svg
