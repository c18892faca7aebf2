// A title becomes one safe file name that fits the file system: its rules, case by case.
#include "app/command/disk/song_file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/test_text.h"
#include "text/literal.h"

namespace {

TEST(SongFileName, IsOneSafeNameThatFitsTheFileSystem) {
  struct Case {
    const char* name;
    Text title;
    std::string expected_utf8;
  };
  const Case cases[] = {
      {"plain", "Song", "Song.mp3"},
      {"empty title", "", ".mp3"},
      {"chinese", gbk_literal(u8"我的歌"), utf8(u8"我的歌.mp3")},
      {"emoji", system_text(u8"歌😀"), utf8(u8"歌😀.mp3")},
      {"separator", "a/b", "a_b.mp3"},
      {"parent steps", "../../up", ".._.._up.mp3"},
      {"control characters", "tab\tnew\nline\x7f\x01", "tab_new_line__.mp3"},
      {"character reference kept", "Rock &amp; Roll", "Rock &amp; Roll.mp3"},
      {"question mark kept", "why?", "why?.mp3"},
      {"300 ascii bytes", Text(300, 'a'), std::string(251, 'a') + ".mp3"},
      {"251 ascii bytes fit", Text(251, 'b'), std::string(251, 'b') + ".mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(song_file_name(c.title, ".mp3"), c.expected_utf8);
  }
}

TEST(SongFileName, LongTitlesAreCutAtACharacterBoundary) {
  // 100 characters of 2 bytes in GBK and 3 in UTF-8: 83 of them fit in 251 bytes.
  Text chinese;
  std::string chinese_utf8;
  for (int i = 0; i < 100; ++i) {
    chinese += gbk_literal(u8"歌");
    if (i < 83) chinese_utf8 += utf8(u8"歌");
  }
  EXPECT_EQ(song_file_name(chinese, ".mp3"), chinese_utf8 + ".mp3");

  // Four-byte characters of the system code page are never split either.
  Text emoji = "a";  // shifts the boundary so a naive cut would land inside a character
  for (int i = 0; i < 70; ++i) emoji += system_text(u8"😀");
  const std::string name = song_file_name(emoji, ".mp3");
  std::string expected = "a";
  for (int i = 0; i < 62; ++i) expected += utf8(u8"😀");
  EXPECT_EQ(name, expected + ".mp3");
}

// Bytes that do not decode become U+FFFD, three bytes each, and a lead byte at the end of the
// title decodes differently once ".mp3" follows it: the name is measured as it will be.
TEST(SongFileName, UndecodableBytesNeverTakeTheNameBeyond255Bytes) {
  const std::string replacement = utf8(u8"\uFFFD");
  std::string replacements;
  for (int i = 0; i < 83; ++i) replacements += replacement;  // 249 bytes
  struct Case {
    const char* name;
    Text title;
    std::string expected_utf8;
  };
  const Case cases[] = {
      {"stray bytes", Text(300, '\xFF'), replacements + ".mp3"},
      {"cut-off sequence at the end", Text(248, 'a') + "\x81\x30\x81",
       std::string(248, 'a') + replacement + ".mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = song_file_name(c.title, ".mp3");
    EXPECT_EQ(name, c.expected_utf8);
    EXPECT_LE(name.size(), 255u);
  }
}

}  // namespace
