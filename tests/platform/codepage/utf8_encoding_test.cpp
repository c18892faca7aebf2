/*
 * Checks utf8_from_utf16 against a table: empty and ASCII text pass through unchanged, two-,
 * three- and four-byte forms are produced, and a lone surrogate of either half becomes the UTF-8
 * bytes of U+FFFD.
 */
#include "platform/codepage/utf8_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8EncodingTest, EncodesEveryFormAndReplacesUnpairedSurrogates) {
  const struct {
    std::u16string text;
    std::string expected;
  } cases[] = {
      {u"", ""},
      {u"GET /a?b=c", "GET /a?b=c"},
      {u"\u00e4\u4e0b\U0001F3B5", "\xC3\xA4\xE4\xB8\x8B\xF0\x9F\x8E\xB5"},
      {u"a\xD800" u"b", "a\xEF\xBF\xBD" "b"},  // a high surrogate alone
      {u"\xDC00", "\xEF\xBF\xBD"},             // a low surrogate alone
  };
  for (const auto& row : cases) {
    EXPECT_EQ(utf8_from_utf16(row.text), row.expected);
  }
}

}  // namespace
