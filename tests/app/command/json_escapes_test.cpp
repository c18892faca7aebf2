// The media address is cut out of the share page's JSON: its escapes are decoded, and an
// address with a malformed escape stays whole, as written.
#include "app/command/page/json_escapes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/app/test_text.h"

namespace {

TEST(JsonEscapes, AreDecodedOrTheTextStaysAsWritten) {
  struct Case {
    const char* name;
    std::u8string_view json;
    std::u8string_view decoded;  // the same as json: stays as written
  };
  const Case cases[] = {
      {"no escape", u8"http://127.0.0.1:8080/media.mp3?a=1&b=2",
       u8"http://127.0.0.1:8080/media.mp3?a=1&b=2"},
      {"empty", u8"", u8""},
      {"raw non-ASCII", u8"http://a.test/歌.mp3", u8"http://a.test/歌.mp3"},
      {"solidus", u8R"(http:\/\/a.test\/media.mp3)", u8"http://a.test/media.mp3"},
      {"quote and backslash", u8R"(a\"b\\c)", u8R"(a"b\c)"},
      {"control letters", u8R"(\b\f\n\r\t)", u8"\b\f\n\r\t"},
      {"ampersand as \\u", u8R"(http:\/\/a.test\/m.mp3?a=1\u0026b=2)",
       u8"http://a.test/m.mp3?a=1&b=2"},
      {"chinese as \\u", u8R"(\/\u6b4c\u58F0.mp3)", u8"/歌声.mp3"},
      {"surrogate pair", u8R"(\ud83c\udfb8)", u8"🎸"},
      {"surrogate pair in capitals", u8R"(\uD83C\uDFB8.mp3)", u8"🎸.mp3"},
      {"raw non-ASCII beside escapes", u8R"(http:\/\/a.test\/歌.mp3)", u8"http://a.test/歌.mp3"},
      {"escaped backslash before u", u8R"(\\u0041)", u8R"(\u0041)"},
      {"last byte escaped", u8R"(media.mp3\/)", u8"media.mp3/"},
      // Malformed: the whole text as written.
      {"backslash at the end", u8R"(http:\/\/a.test\/m.mp3\)", u8R"(http:\/\/a.test\/m.mp3\)"},
      {"unknown escape", u8R"(http:\/\/a.test\/\x41)", u8R"(http:\/\/a.test\/\x41)"},
      {"escaped apostrophe", u8R"(\'a\')", u8R"(\'a\')"},
      {"short \\u", u8R"(\/\u12)", u8R"(\/\u12)"},
      {"\\u with a non-hexadecimal digit", u8R"(\u12G4\/)", u8R"(\u12G4\/)"},
      {"\\u with a sign", u8R"(\u+123)", u8R"(\u+123)"},
      {"zero", u8R"(a\u0000b)", u8R"(a\u0000b)"},
      {"lone high surrogate at the end", u8R"(\/\ud83c)", u8R"(\/\ud83c)"},
      {"high surrogate before a letter", u8R"(\ud83cx\/)", u8R"(\ud83cx\/)"},
      {"high surrogate before another character", u8R"(\ud83c\u0041)", u8R"(\ud83c\u0041)"},
      {"two high surrogates", u8R"(\ud83c\ud83c)", u8R"(\ud83c\ud83c)"},
      {"high surrogate before another escape", u8R"(\ud83c\/)", u8R"(\ud83c\/)"},
      {"lone low surrogate", u8R"(\udfb8\/)", u8R"(\udfb8\/)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides pass through utf8, so input and expectation are in one encoding.
    EXPECT_EQ(decode_json_escapes(utf8(c.json)), utf8(c.decoded));
  }
}

}  // namespace
