// Case text as UTF-8: Latin-1 and UTF-8 files give the same letters, a
// letter cut by the reader's column limit is dropped, and bytes that are not
// UTF-8 are each one Latin-1 letter.
#include "model/case_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ionbelt {
namespace {

TEST(CaseText, Latin1AndUtf8GiveTheSameLetters) {
  struct Case {
    const char* what;
    std::string bytes, text;
  };
  const Case cases[] = {
      {"plain ASCII", "POS 1", "POS 1"},
      {"Latin-1", "\xC6R\xD8", "\xC3\x86R\xC3\x98"},
      {"UTF-8", "\xC3\x86R\xC3\x98", "\xC3\x86R\xC3\x98"},
      {"UTF-8 cut in its last letter after a whole one", "\xC3\x86R\xC3", "\xC3\x86R"},
      {"a lone lead byte at the end is a Latin-1 letter", "AB\xC3", "AB\xC3\x83"},
      {"an overlong form is not UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"a surrogate is not UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(case_text(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace ionbelt
