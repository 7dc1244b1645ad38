// One UTF-8 letter; see utf8.h.
#include "model/utf8.h"

namespace ionbelt {

Utf8Letter utf8_letter(std::string_view bytes, std::size_t i) {
  const auto c = static_cast<unsigned char>(bytes[i]);
  if (c < 0x80) {
    return {1, c};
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
    return {0, 0};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k == bytes.size()) {
      return {kUtf8Cut, 0};
    }
    const auto next = static_cast<unsigned char>(bytes[i + k]);
    if ((next & 0xC0u) != 0x80u) {
      return {0, 0};
    }
    code = (code << 6) | (next & 0x3Fu);
  }
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    return {0, 0};
  }
  return {length, code};
}

}  // namespace ionbelt
