// One letter of UTF-8 text: the length and code point of the sequence that
// starts at a byte, with overlong forms, surrogates and code points above
// U+10FFFF taken as no letter. Shared by the reading of case text and the
// repair of text written into SVG documents.
#pragma once

#include <cstddef>
#include <string_view>

namespace ionbelt {

constexpr std::size_t kUtf8Cut = static_cast<std::size_t>(-1);

struct Utf8Letter {
  std::size_t length;  // 1 to 4; 0: no valid sequence; kUtf8Cut: cut by the end
  unsigned int code;   // the code point, when length is 1 to 4
};

// The letter that starts at bytes[i] (i below bytes.size()).
Utf8Letter utf8_letter(std::string_view bytes, std::size_t i);

}  // namespace ionbelt
