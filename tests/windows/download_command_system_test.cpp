// The download command end to end on the system's platform: share page, media and the saved
// file beside the executable, against the loopback server.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command/download_command.h"
#include "app/command/run_directory.h"
#include "app/win32/wide_text.h"
#include "tests/windows/loopback_origin.h"
#include "tests/windows/loopback_routes.h"
#include "text/literal.h"

namespace {

namespace routes = loopback_routes;

std::string file_content(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Runs the download command saving beside the test program; its message.
Text download_here(const std::string& link) {
  return download_command(link, {.save_folder_places = {.run_directory = run_directory_path(),
                                                        .run_directory_writable = true,
                                                        .music_folder = {},
                                                        .home_folder = {}},
                                 .progress = {}})
      .message;
}

class SystemDownloadCommand : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_LOOPBACK_SERVER(); }
  void TearDown() override { DeleteFileW(song_path.c_str()); }

  const std::wstring song_path = to_wide_path(run_directory_path()) + L"\\山间的歌声.mp3";
};

TEST_F(SystemDownloadCommand, SavesTheSongUnderItsTitleBesideTheProgram) {
  const Text message = download_here(loopback_origin() + std::string(routes::share_path));
  EXPECT_EQ(message, gbk_literal(u8"山间的歌声下载成功"));
  EXPECT_TRUE(file_content(song_path) == routes::media_body()) << "saved bytes differ";
}

TEST_F(SystemDownloadCommand, ALinkWithoutAWorkSavesNothing) {
  const Text message = download_here(loopback_origin() + std::string(routes::gbk_page_path));
  EXPECT_EQ(message, gbk_literal(u8"分享链接不正确，或者作品已删除。"));
  EXPECT_EQ(GetFileAttributesW(song_path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
