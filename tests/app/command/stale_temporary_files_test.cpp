// Temporary files a crashed run left in a save folder go once they are a day old; nothing
// else in the folder is touched.
#include "app/command/disk/stale_temporary_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

TEST(StaleTemporaryFiles, OnlyTheProgramsOwnFilesOlderThanADayGo) {
  enum class Kind { file, directory, link };
  struct Case {
    const char* name;
    Kind kind;
    std::chrono::hours age;
    bool removed;
  };
  // Only regular files go that are older than a day and whose suffix after the prefix is 6 or 8
  // letters and digits, as in Ab12Cd and 0123abcd. A 5- or 9-character suffix, a dot, a directory
  // or a link all stay, and an hour-old file stays too.
  const Case cases[] = {
      {".songsaver-Ab12Cd", Kind::file, std::chrono::hours(48), true},
      {".songsaver-0123abcd", Kind::file, std::chrono::hours(25), true},
      {".songsaver-Xy34Zw", Kind::file, std::chrono::hours(1), false},
      {".songsaver-notes.txt", Kind::file, std::chrono::hours(48), false},
      {".songsaver-Ab12C", Kind::file, std::chrono::hours(48), false},
      {".songsaver-0123abcde", Kind::file, std::chrono::hours(48), false},
      {"My Song.mp3", Kind::file, std::chrono::hours(48), false},
      {".songsaver-Folder", Kind::directory, std::chrono::hours(48), false},
      {".songsaver-link01", Kind::link, std::chrono::hours(48), false},
  };
  const TemporaryDirectory folder;
  const fs::path target = folder.path() / "target.mp3";
  write_test_file(target, "what the link points at");
  // Every age is measured from a single now, so the 25-hour file stays more than a day old however
  // long setup takes.
  const auto now = fs::file_time_type::clock::now();
  for (const Case& c : cases) {
    const fs::path path = folder.path() / c.name;
    switch (c.kind) {
      case Kind::file:
        write_test_file(path, "half a song");
        break;
      case Kind::directory:
        fs::create_directory(path);
        break;
      case Kind::link:
        fs::create_symlink(target, path);
        break;
    }
    // Links are skipped because last_write_time follows a link and would change its target's time
    // instead.
    if (c.kind != Kind::link) fs::last_write_time(path, now - c.age);
  }
  // The target is made two days old but carries no prefix, so it must survive even though the link
  // to it is examined.
  fs::last_write_time(target, now - std::chrono::hours(48));

  remove_stale_temporary_files(folder.path().string());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // symlink_status looks at the link itself, so this checks that the link remains, not whether
    // its target exists.
    EXPECT_EQ(fs::exists(fs::symlink_status(folder.path() / c.name)), !c.removed);
  }
  EXPECT_TRUE(fs::exists(target));
}

}  // namespace
