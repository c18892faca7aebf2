// The directory the program runs from, as text and as the file system names it.
#include "app/command/places/run_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/test_text.h"
#include "text/literal.h"
#include "text/text_encoding.h"

namespace {

// Reads where the running test binary lives and checks it two ways: a file named command_tests
// must be in it, and run_directory_path must equal the parent of the kernel's /proc/self/exe link.
TEST(RunDirectory, IsTheDirectoryOfTheRunningExecutable) {
  const Text directory = run_directory();
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(text_to_utf8(directory) + "/command_tests"));
  EXPECT_EQ(run_directory_path(),
            std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(RunDirectory, DirectoryOfDropsTheLastSeparatorAndWhatFollows) {
  struct Case {
    const char* name;
    Text path;
    Text expected;
  };
  const Case cases[] = {
      {"nested", "/opt/songsaver/songsaver", "/opt/songsaver"},
      {"at the root", "/songsaver", ""},
      {"chinese directory", gbk_literal(u8"/home/歌曲/songsaver"), gbk_literal(u8"/home/歌曲")},
      {"no separator", "songsaver", "songsaver"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // directory_of keeps what precedes the last '/', so a path directly under the root gives an
    // empty text and one without any '/' comes back whole.
    EXPECT_EQ(directory_of(c.path), c.expected);
  }
}

}  // namespace
