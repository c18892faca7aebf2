// File names of songs on Windows: what Windows reserves is replaced, every character of the
// title reaches the file system.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/command/disk/song_file_name.h"
#include "app/command/disk/temporary_file.h"
#include "app/command/places/run_directory.h"
#include "platform/codepage/wide_utf8.h"
#include "text/literal.h"
#include "text/text_encoding.h"

namespace {

TEST(WindowsSongFileName, ReservedCharactersAndDeviceNamesAreMadeSafe) {
  // The titles and expected names are in the system code page. Expected names go through
  // text_to_utf8 because song_file_name returns UTF-8.
  const struct {
    const char* name;
    Text title;
    Text expected;  // in the system code page, like the title
  } rows[] = {
      {"every reserved character", "a:b*c?d\"e<f>g|h\\i/j", "a_b_c_d_e_f_g_h_i_j.mp3"},
      {"trail bytes with the values of \\ and | stay", "\x81\x5C\\\x95\x7C|",
       "\x81\x5C_\x95\x7C_.mp3"},
      {"device name", "CON", "CON_.mp3"},
      {"device name in any case, before an extension", "nul.x", "nul_.x.mp3"},
      {"device name with blanks after it", "com1  ", "com1_  .mp3"},
      {"a longer name is no device", "CONSOLE", "CONSOLE.mp3"},
      {"Chinese title unchanged", gbk_literal(u8"山间的歌声"), gbk_literal(u8"山间的歌声.mp3")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Device names are recognised in any case, before an extension or trailing blanks, and the
    // underscore goes right after the device name. The trail bytes 0x5C and 0x7C follow lead
    // bytes, so they are not reserved.
    EXPECT_EQ(song_file_name(row.title, ".mp3"), text_to_utf8(row.expected));
  }
}

TEST(WindowsSongFileName, TheSafeNameOfAnAwkwardTitleCanBeWritten) {
  const std::string path =
      run_directory_path() + "\\" + song_file_name(gbk_literal(u8"价格: <新>|AUX?"), ".mp3");
  TemporaryFile file(path);
  const std::uint8_t data[] = {1, 2, 3};
  // Short-circuiting skips write and placing if the file did not open; put_in_place gives the file
  // its final name.
  ASSERT_TRUE(file.is_open() && file.write(data, sizeof data) && file.put_in_place());
  const std::wstring wide_path = wide_from_utf8(path);
  EXPECT_NE(GetFileAttributesW(wide_path.c_str()), INVALID_FILE_ATTRIBUTES);
  // Compares only the name after the last backslash, in UTF-16, so every character of the title
  // must reach the file system.
  EXPECT_EQ(wide_path.substr(wide_path.rfind(L'\\') + 1), L"价格_ _新__AUX_.mp3");
  DeleteFileW(wide_path.c_str());
}

}  // namespace
