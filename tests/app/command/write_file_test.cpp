// write_file: the bytes given, under the name given, in place only once complete and on disk.
#include "app/command/disk/write_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/command/fsync_recorder.h"
#include "tests/app/file_size_limit.h"
#include "tests/app/test_text.h"
#include "tests/app/unprivileged_user.h"
#include "tests/support/temporary_directory.h"

namespace {

class WriteFile : public testing::Test {
 protected:
  // Builds the target as Text inside the fixture's fresh temporary directory, which each test gets
  // anew.
  Text path_of(const std::string& name) const { return (directory_.path() / name).string(); }

  TemporaryDirectory directory_;
};

TEST_F(WriteFile, WritesExactlyTheBytesWithOrdinaryPermissions) {
  // The data holds zero, 0xFF, 0x80 and newline bytes, so any text-mode translation or stop at a
  // terminator would show.
  const Bytes data = {'I', 'D', '3', 0x00, 0xFF, 0x80, '\n', 0x00};
  ASSERT_TRUE(write_file(path_of("song.mp3"), data));
  EXPECT_EQ(read_file(directory_.path() / "song.mp3"), std::string(data.begin(), data.end()));
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"song.mp3"});

  // The umask can only be read by setting it, so it is set to 0 and restored at once. With a mask
  // of 022, the file is expected to have 0644.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat((directory_.path() / "song.mp3").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(WriteFile, ReplacesAnExistingFileAndWritesEmptyData) {
  write_test_file(directory_.path() / "song.mp3", "an older and longer song");
  ASSERT_TRUE(write_file(path_of("song.mp3"), Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(read_file(directory_.path() / "song.mp3"), "new");

  // Empty data still replaces the file, leaving one of size zero rather than none.
  ASSERT_TRUE(write_file(path_of("song.mp3"), Bytes{}));
  EXPECT_TRUE(std::filesystem::exists(directory_.path() / "song.mp3"));
  EXPECT_EQ(std::filesystem::file_size(directory_.path() / "song.mp3"), 0u);
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"song.mp3"});
}

TEST_F(WriteFile, TakesTheNameInTheSystemCodePage) {
  // The name is passed in the system code page and read back under its UTF-8 spelling.
  ASSERT_TRUE(
      write_file(directory_.path().string() + "/" + system_text(u8"我的歌😀.mp3"), Bytes{'x'}));
  EXPECT_EQ(read_file(directory_.path() / utf8(u8"我的歌😀.mp3")), "x");
}

TEST_F(WriteFile, FailsWithoutLeavingAnythingBehind) {
  std::filesystem::create_directory(directory_.path() / "taken.mp3");
  write_test_file(directory_.path() / "taken.mp3" / "inside", "kept");
  struct Case {
    const char* name;
    Text path;
  };
  // An empty path, a missing directory, a directory in the way and a path ending in a slash must
  // each fail.
  const Case cases[] = {
      {"empty path", ""},
      {"missing directory", path_of("missing/song.mp3")},
      {"target is a directory", path_of("taken.mp3")},
      {"path names a directory", path_of("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(write_file(c.path, Bytes{'d', 'a', 't', 'a'}));
    // Only taken.mp3 remains and its content is intact, so no temporary file was left behind and
    // nothing was replaced.
    EXPECT_EQ(directory_.entries(), std::vector<std::string>{"taken.mp3"});
    EXPECT_EQ(read_file(directory_.path() / "taken.mp3" / "inside"), "kept");
  }
}

TEST_F(WriteFile, AFailedWriteKeepsTheEarlierFile) {
  write_test_file(directory_.path() / "song.mp3", "the earlier song");
  {
    // A file size limit of 1000 bytes makes the 5000-byte write fail partway through.
    const FileSizeLimit limit(1000);
    EXPECT_FALSE(write_file(path_of("song.mp3"), Bytes(5000, 0x55)));
  }
  EXPECT_EQ(read_file(directory_.path() / "song.mp3"), "the earlier song");
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"song.mp3"});
}

TEST_F(WriteFile, AReadOnlyTargetIsLeftUntouched) {
  const auto song = directory_.path() / "song.mp3";
  write_test_file(song, "the earlier song");
  std::filesystem::permissions(song, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  {
    // The write runs as an unprivileged user, since read-only permission bits do not stop root.
    const UnprivilegedUser user(directory_.path());
    ASSERT_TRUE(user.ready());
    EXPECT_FALSE(write_file(path_of("song.mp3"), Bytes{'n', 'e', 'w'}));
  }
  EXPECT_EQ(read_file(song), "the earlier song");
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"song.mp3"});
}

// A power cut after the rename must not leave an empty song where a good one was.
TEST_F(WriteFile, TheContentIsOnDiskBeforeItTakesTheTargetsName) {
  write_test_file(directory_.path() / "song.mp3", "the earlier song");
  // Earlier records are cleared, so the single synced file expected below comes from this call.
  forget_synced_files();
  ASSERT_TRUE(write_file(path_of("song.mp3"), Bytes(5000, 0x55)));
  struct stat placed {};
  ASSERT_EQ(stat((directory_.path() / "song.mp3").c_str(), &placed), 0);
  const std::vector<SyncedFile> synced = synced_files();
  ASSERT_EQ(synced.size(), 1u);
  // The synced inode is the placed file's and its size is the full 5000 bytes, but its path is not
  // the target's. So the content reached the disk under another name before the rename gave it the
  // target's name.
  EXPECT_EQ(synced[0].inode, placed.st_ino);
  EXPECT_EQ(synced[0].size, 5000);
  EXPECT_NE(synced[0].path, (directory_.path() / "song.mp3").string());  // not yet renamed
}

}  // namespace
