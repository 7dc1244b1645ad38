// Case file text as UTF-8; see case_text.h.
#include "model/case_text.h"

#include "model/utf8.h"

namespace ionbelt {
namespace {

constexpr std::size_t kCut = kUtf8Cut;

// The bytes of `bytes` that are valid UTF-8: all of them, or all but a cut
// last letter when a letter of two or more bytes comes before it; kCut when
// they are not UTF-8.
std::size_t utf8_length(std::string_view bytes) {
  bool wide = false;  // a letter of two or more bytes seen
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = utf8_letter(bytes, i).length;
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
