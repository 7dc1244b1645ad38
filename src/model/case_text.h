// Text of a case file (titles, bundle names, and messages that quote them)
// as the companions write it into their outputs: UTF-8. A case file's bytes
// are taken as UTF-8 when they are valid UTF-8, else as Latin-1 (one byte,
// one letter), so that "ÆRØ" reads the same from a file written either way.
// The reader cuts a name at 4 bytes and a title at 68, which may split the
// last letter of UTF-8 text: text that holds at least one letter of two or
// more bytes and is valid UTF-8 but for a cut last letter is taken as UTF-8
// without that part letter. The program itself writes the bytes as it reads
// them.
#pragma once

#include <string>
#include <string_view>

namespace ionbelt {

// `bytes` as UTF-8: themselves when they are valid UTF-8 (less a cut last
// letter, as above), else each byte as the Latin-1 letter of that number.
std::string case_text(std::string_view bytes);

}  // namespace ionbelt
