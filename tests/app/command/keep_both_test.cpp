// Keeping both of two recordings with one title: the numbered names, the content comparison,
// and the choice of name in a real directory.
#include "app/command/disk/keep_both.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temporary_directory.h"

namespace {

// Builds a title of count copies of piece; "歌" is 3 bytes in UTF-8 and "🎵" is 4, which the length
// cases below count on.
std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Detects a name cut inside a multi-byte character. The lead byte gives the length: below 0x80 one
// byte, below 0xE0 two, below 0xF0 three, else four. Each following byte must have the 10xxxxxx
// form.
bool is_whole_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A character whose bytes run past the end means the name was cut in the middle of it.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The number goes in as " (n)" before the last ".mp3" only, so "a.mp3.mp3" keeps its first ".mp3"
// inside the title.
TEST(NumberedFileNameTest, PutsTheNumberBeforeTheExtension) {
  struct Case {
    const char* name;
    std::string file_name;
    int number;
    std::string numbered;
  };
  const Case cases[] = {
      {"second", "山间的歌声.mp3", 2, "山间的歌声 (2).mp3"},
      {"two digits", "song.mp3", 12, "song (12).mp3"},
      {"no title", ".mp3", 2, " (2).mp3"},
      {"a title ending in .mp3 itself", "a.mp3.mp3", 3, "a.mp3 (3).mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(numbered_file_name(c.file_name, c.number), c.numbered);
  }
}

// Names are kept within 255 bytes by dropping whole characters from the title. For example, 83 ×
// "歌" is 249 bytes; with " (2).mp3" (8 bytes) that makes 257, so one character goes, leaving 246 +
// 8 = 254. With number 100 the suffix is 10 bytes, so 82 characters (256) are still too many and
// 81 remain. 247 'a' with " (9).mp3" is exactly 255 and is kept whole.
TEST(NumberedFileNameTest, ShortensTheTitleAtACharacterSoTheNameFits) {
  struct Case {
    const char* name;
    std::string title;
    int number;
    std::string kept_title;
  };
  const Case cases[] = {
      {"ASCII", std::string(251, 'a'), 2, std::string(247, 'a')},
      {"three-byte characters", repeated("歌", 83), 2, repeated("歌", 82)},
      {"four-byte characters", repeated("🎵", 62), 2, repeated("🎵", 61)},
      {"a longer number", repeated("歌", 83), 100, repeated("歌", 81)},
      {"a title that fits", std::string(247, 'a'), 9, std::string(247, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The suffix is built here so each expectation is the kept title plus the suffix.
    const std::string suffix = " (" + std::to_string(c.number) + ").mp3";
    const std::string numbered = numbered_file_name(c.title + ".mp3", c.number);
    EXPECT_EQ(numbered, c.kept_title + suffix);
    EXPECT_LE(numbered.size(), 255u);
    EXPECT_TRUE(is_whole_utf8(numbered));
  }
}

// file() writes content under name in a fresh temporary directory and returns the path; a later
// test writes one name twice and expects the second content to count.
class FileContentTest : public testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& content) {
    const auto path = directory_.path() / name;
    write_test_file(path, content);
    return path.string();
  }

  TemporaryDirectory directory_;
};

// At 204817 bytes the files span more than one comparison piece, and with only the last byte
// different the comparison must read to the end.
TEST_F(FileContentTest, TellsSameBytesFromDifferentOnes) {
  // Larger than one piece of the comparison, differing only in the last byte.
  const std::string large(200 * 1024 + 17, 'x');
  std::string large_changed = large;
  large_changed.back() = 'y';
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    bool same;
  };
  const Case cases[] = {
      {"equal", "ID3 song", "ID3 song", true},
      {"both empty", "", "", true},
      {"equal and large", large, large, true},
      {"same size, other bytes", "ID3 song", "ID3 sing", false},
      {"one is a prefix of the other", "ID3 song", "ID3 song and more", false},
      {"large, the last byte differs", large, large_changed, false},
      {"an empty and a full one", "", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(same_file_content(file("first", c.first), file("second", c.second)), c.same);
  }
}

// A missing file on either side, or a directory, counts as not the same.
TEST_F(FileContentTest, AFileThatCannotBeReadIsNotTheSame) {
  const std::string existing = file("song", "");
  EXPECT_FALSE(same_file_content(existing, (directory_.path() / "missing").string()));
  EXPECT_FALSE(same_file_content((directory_.path() / "missing").string(), existing));
  EXPECT_FALSE(same_file_content(existing, directory_.path().string()));
}

// Candidates are tried in order: the plain name, then (2), (3) and so on. The first one that is
// free or already holds the same bytes is chosen, so an equal copy's name is reused and a
// different recording is never overwritten.
TEST_F(FileContentTest, KeepsBothRecordingsAndReusesOnlyTheNameOfAnEqualCopy) {
  const std::string new_song = file("new-song.part", "the new recording");
  const std::string directory = directory_.path().string();
  const std::string name = "山间的歌声.mp3";
  EXPECT_EQ(keep_both_file_name(directory, name, new_song), name) << "no file of that name";

  file(name, "the new recording");
  EXPECT_EQ(keep_both_file_name(directory, name, new_song), name) << "the same song again";

  file(name, "an earlier recording");
  EXPECT_EQ(keep_both_file_name(directory, name, new_song), "山间的歌声 (2).mp3");

  file("山间的歌声 (2).mp3", "another recording");
  EXPECT_EQ(keep_both_file_name(directory, name, new_song), "山间的歌声 (3).mp3");

  file("山间的歌声 (2).mp3", "the new recording");
  EXPECT_EQ(keep_both_file_name(directory, name, new_song), "山间的歌声 (2).mp3")
      << "a numbered copy of the same song is the name to keep";
}

// A directory with the song's name cannot hold the song, so the name moves on to (2).
TEST_F(FileContentTest, ADirectoryOfTheSongsNameIsPassedOver) {
  const std::string new_song = file("new-song.part", "song");
  std::filesystem::create_directory(directory_.path() / "a.mp3");
  EXPECT_EQ(keep_both_file_name(directory_.path().string(), "a.mp3", new_song), "a (2).mp3");
}

}  // namespace
