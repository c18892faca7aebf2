// The temporary file a song is written into: whatever the sizes of the pieces it is given,
// the file put in place holds exactly their bytes, and a write the disk refuses is reported
// before the file takes the target's name.
#include "app/command/disk/temporary_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/app/file_size_limit.h"
#include "tests/support/temporary_directory.h"

namespace {

constexpr std::size_t KiB = 1024;

// Bytes that differ from piece to piece, so that a lost, doubled or reordered piece shows.
std::string content_of_size(std::size_t size) {
  std::string content(size, '\0');
  for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 7 + i / 4096) % 251);
  return content;
}

TEST(TemporaryFile, HoldsExactlyThePiecesItWasGivenWhateverTheirSizes) {
  struct Case {
    const char* name;
    std::vector<std::size_t> pieces;
  };
  std::vector<std::size_t> network_pieces;  // as libcurl hands them on, off page boundaries
  for (int i = 0; i < 100; ++i) network_pieces.push_back(i % 3 == 0 ? 13 * KiB : 16 * KiB + 7);
  const Case cases[] = {
      {"nothing", {}},
      {"one byte", {1}},
      {"pieces as the network delivers them", network_pieces},
      {"one piece of a few MiB", {3 * KiB * KiB + 5}},
      {"a large piece after a small one", {100, 2 * KiB * KiB}},
      {"pieces that end exactly on 256 KiB", {64 * KiB, 64 * KiB, 128 * KiB, 256 * KiB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TemporaryDirectory directory;
    const auto target = directory.path() / "song.mp3";
    std::size_t total = 0;
    for (std::size_t piece : c.pieces) total += piece;
    const std::string content = content_of_size(total);
    {
      TemporaryFile file(target.string());
      ASSERT_TRUE(file.is_open());
      std::size_t offset = 0;
      for (std::size_t piece : c.pieces) {
        ASSERT_TRUE(file.write(reinterpret_cast<const std::uint8_t*>(content.data()) + offset,
                               piece));
        offset += piece;
      }
      ASSERT_TRUE(file.put_in_place());
    }
    EXPECT_TRUE(read_file(target) == content);
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"song.mp3"});
  }
}

// A full disk may refuse a write only once the bytes leave for the file: then the file is
// not put in place, the earlier song stays and the temporary file goes.
TEST(TemporaryFile, AWriteTheDiskRefusesKeepsTheFileFromTakingTheName) {
  const std::size_t sizes[] = {10 * KiB, 300 * KiB, 3 * KiB * KiB};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    const TemporaryDirectory directory;
    const auto target = directory.path() / "song.mp3";
    write_test_file(target, "the earlier song");
    const std::string content = content_of_size(size);
    {
      const FileSizeLimit full_disk(5 * KiB);
      TemporaryFile file(target.string());
      ASSERT_TRUE(file.is_open());
      const bool written =
          file.write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
      EXPECT_FALSE(written && file.put_in_place());
      EXPECT_EQ(file.error(), EFBIG) << "the system's code, for the message";
    }
    EXPECT_EQ(read_file(target), "the earlier song");
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"song.mp3"});
  }
}

// A download given up after a few MiB, while their writeback is under way: nothing stays.
// What kept the file from being made, or from its name, is kept for the message.
TEST(TemporaryFile, TellsTheSystemsCodeOfWhatFailed) {
  const TemporaryDirectory directory;
  const TemporaryFile nowhere((directory.path() / "missing" / "song.mp3").string());
  EXPECT_FALSE(nowhere.is_open());
  EXPECT_EQ(nowhere.error(), ENOENT);

  write_test_file(directory.path() / "song.mp3", "taken");
  TemporaryFile file((directory.path() / "song.mp3").string());
  ASSERT_TRUE(file.is_open());
  EXPECT_EQ(file.error(), 0);
  EXPECT_EQ(file.put_in_place_if_free(), TemporaryFile::Placing::name_taken);
  EXPECT_EQ(file.error(), EEXIST);
}

TEST(TemporaryFile, AFileGivenUpMidwayLeavesNothingBehind) {
  const TemporaryDirectory directory;
  const std::string content = content_of_size(5 * KiB * KiB + 3);
  {
    TemporaryFile file((directory.path() / "song.mp3").string());
    ASSERT_TRUE(file.is_open());
    ASSERT_TRUE(file.write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
  }
  EXPECT_TRUE(directory.entries().empty());
}

// Where the file system can make a file without a name, the song has none until it is put
// in place: a run killed before then leaves nothing in the folder.
TEST(TemporaryFile, HasNoNameInTheFolderUntilItIsPutInPlace) {
  const TemporaryDirectory directory;
  TemporaryFile file((directory.path() / "song.mp3").string());
  ASSERT_TRUE(file.is_open());
  if (!file.path().starts_with("/proc/")) GTEST_SKIP() << "this file system needs a name";
  const std::string content = content_of_size(300 * KiB);
  ASSERT_TRUE(file.write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
  ASSERT_TRUE(file.finish_writing());
  EXPECT_TRUE(directory.entries().empty());
  EXPECT_TRUE(read_file(file.path()) == content) << "read back through its path";

  EXPECT_EQ(file.put_in_place_if_free(), TemporaryFile::Placing::placed);
  EXPECT_EQ(directory.entries(), std::vector<std::string>{"song.mp3"});
  EXPECT_TRUE(read_file(directory.path() / "song.mp3") == content);
}

}  // namespace
