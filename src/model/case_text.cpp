// Case file text as UTF-8; see case_text.h.
#include "model/case_text.h"

namespace ionbelt {
namespace {

constexpr std::size_t kCut = static_cast<std::size_t>(-1);

// Length of the UTF-8 sequence (no overlong form, no surrogate, nothing
// above U+10FFFF) that starts at bytes[i] (1 to 4); 0 when no
// valid one does; kCut when the end of `bytes` cuts a sequence whose bytes
// so far are those of one.
std::size_t sequence_at(std::string_view bytes, std::size_t i) {
  const auto c = static_cast<unsigned char>(bytes[i]);
  if (c < 0x80) {
    return 1;
  }
  // The lead byte gives the length and the first bits of the code point.
  std::size_t length = 0;
  unsigned int code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07u;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k == bytes.size()) {
      return kCut;
    }
    const auto next = static_cast<unsigned char>(bytes[i + k]);
    if ((next & 0xC0u) != 0x80u) {
      return 0;
    }
    code = (code << 6) | (next & 0x3Fu);
  }
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    return 0;
  }
  return length;
}

// The bytes of `bytes` that are valid UTF-8: all of them, or all but a cut
// last letter when a letter of two or more bytes comes before it; kCut when
// they are not UTF-8.
std::size_t utf8_length(std::string_view bytes) {
  bool wide = false;  // a letter of two or more bytes seen
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = sequence_at(bytes, i);
    if (length == 0 || (length == kCut && !wide)) {
      return kCut;
    }
    if (length == kCut) {
      return i;
    }
    wide = wide || length > 1;
    i += length;
  }
  return bytes.size();
}

}  // namespace

std::string case_text(std::string_view bytes) {
  const std::size_t utf8 = utf8_length(bytes);
  if (utf8 != kCut) {
    return std::string(bytes.substr(0, utf8));
  }
  std::string out;
  out.reserve(2 * bytes.size());
  for (const char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    if (c < 0x80) {
      out += b;
    } else {
      out += static_cast<char>(0xC0u | (c >> 6));
      out += static_cast<char>(0x80u | (c & 0x3Fu));
    }
  }
  return out;
}

}  // namespace ionbelt
