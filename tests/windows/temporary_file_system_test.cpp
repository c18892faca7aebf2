// The temporary file of a save on the system's file API: placed only under a free name when
// asked so, and never over a file another program saved there.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/command/disk/temporary_file.h"
#include "app/command/places/run_directory.h"
#include "platform/codepage/wide_utf8.h"
#include "tests/windows/file_content.h"

namespace {

TEST(SystemTemporaryFile, ANameThatIsTakenIsLeftAloneAndAnotherCanBeHad) {
  const std::string taken = run_directory_path() + "\\歌声.mp3";
  const std::string free = run_directory_path() + "\\歌声 (2).mp3";
  std::ofstream(std::filesystem::path(wide_from_utf8(taken)), std::ios::binary) << "saved before";

  TemporaryFile file(taken);
  const std::uint8_t data[] = {'n', 'e', 'w'};
  ASSERT_TRUE(file.is_open() && file.write(data, sizeof data));
  EXPECT_EQ(file.put_in_place_if_free(), TemporaryFile::Placing::name_taken);
  EXPECT_EQ(file_content(wide_from_utf8(taken)), "saved before");
  file.set_target(free);
  EXPECT_EQ(file.put_in_place_if_free(), TemporaryFile::Placing::placed);
  EXPECT_EQ(file_content(wide_from_utf8(free)), "new");

  DeleteFileW(wide_from_utf8(taken).c_str());
  DeleteFileW(wide_from_utf8(free).c_str());
}

}  // namespace
