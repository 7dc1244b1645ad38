// SVG document text: XML escaping, UTF-8 repair, locale-free numbers and the
// element writer; see svg_writer.h.
#include "svg/writer.h"

#include <algorithm>
#include <cmath>

#include "model/float_text.h"
#include "model/utf8.h"

namespace ionbelt::svg {

std::string valid_text(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  const std::size_t n = in.size();
  for (std::size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      // Line feeds and carriage returns are dropped too, so "a\nb" comes out as "ab"; tab is the
      // one control character kept.
      if (c >= 0x20 || c == '\t') out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Multi-byte sequence: overlong forms, surrogates, code points above
    // U+10FFFF and the non-characters U+FFFE and U+FFFF (not XML) are
    // replaced.
    const Utf8Letter letter = utf8_letter(in, i);
    const std::size_t length = letter.length;
    const bool valid = length != 0 && length != kUtf8Cut && letter.code != 0xFFFE &&
                       letter.code != 0xFFFF;
    if (valid) {
      out.append(in.substr(i, length));
      i += length;
    } else {
      out += '?';
      // Steps over one byte only, so a valid letter right after a stray byte is still found.
      ++i;
    }
  }
  return out;
}

std::string escape(std::string_view in) {
  // Repair comes first, so the switch sees only text XML accepts. Input that is already escaped is
  // escaped again: "&amp;" becomes "&amp;amp;".
  const std::string text = valid_text(in);
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// Counts the bytes that are not of the form 10xxxxxx: "10⁴" has five bytes but three characters.
std::size_t char_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

std::string number(double v, std::chars_format format, int precision) {
  constexpr std::size_t kBuffer = 128;  // the characters to_chars was given room for
  std::string text = precision_text(v, format, precision);
  // Fixed notation grows with the magnitude: 1e200 with two decimals needs 204 characters and
  // becomes "0".
  if (text.size() > kBuffer) return "0";
  return text;
}

std::string px(double v) {
  // Must precede the clamp, which would let NaN through.
  if (!std::isfinite(v)) v = 0.0;
  v = std::clamp(v, -1e5, 1e5);
  // Two fixed decimals guarantee a point, which stops the stripping of zeros: "100.00" becomes
  // "100", not "1".
  std::string s = number(v, std::chars_format::fixed, 2);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // Small negatives round to this: -0.001 gives "-0.00", then "-0".
  if (s == "-0") s = "0";
  return s;
}

// Leaves the tag unfinished; the caller adds ">" or "/>".
void Writer::start_tag(const char* name, const Attributes& attributes) {
  out_ += '<';
  out_ += name;
  for (const Attribute& attribute : attributes) {
    out_ += ' ';
    out_ += attribute.name;
    out_ += "=\"";
    out_ += escape(attribute.value);
    out_ += '"';
  }
}

void Writer::end_line() {
  if (one_line_depth_ == 0) out_ += '\n';
}

void Writer::open(const char* name, const Attributes& attributes, bool one_line) {
  start_tag(name, attributes);
  out_ += '>';
  // Keeps the pointer, not a copy: the name must stay valid until close().
  open_.push_back({name, one_line});
  if (one_line) {
    // A count rather than a flag, so line breaks stay off until the outermost one-line element
    // closes.
    ++one_line_depth_;
  } else {
    end_line();
  }
}

void Writer::close() {
  if (open_.empty()) return;
  const Open element = open_.back();
  open_.pop_back();
  out_ += "</";
  out_ += element.name;
  out_ += '>';
  // Lowered before end_line(), so the outermost one-line element still ends its line.
  if (element.one_line) --one_line_depth_;
  end_line();
}

void Writer::empty(const char* name, const Attributes& attributes) {
  start_tag(name, attributes);
  out_ += "/>";
  end_line();
}

void Writer::text(const char* name, const Attributes& attributes, std::string_view text) {
  start_tag(name, attributes);
  out_ += '>';
  out_ += escape(text);
  out_ += "</";
  out_ += name;
  out_ += '>';
  end_line();
}

}  // namespace ionbelt::svg
