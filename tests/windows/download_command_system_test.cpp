// The download command end to end on the system's platform: share page, media and the saved
// file beside the executable, against the loopback server.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/command/download_command.h"
#include "app/command/places/run_directory.h"
#include "platform/codepage/wide_utf8.h"
#include "tests/app/command/short_retry_delays.h"
#include "tests/windows/file_content.h"
#include "tests/windows/loopback_origin.h"
#include "tests/windows/loopback_routes.h"
#include "text/literal.h"
#include "text/text_encoding.h"

namespace {

namespace routes = loopback_routes;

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

  const std::wstring song_path = wide_from_utf8(run_directory_path()) + L"\\山间的歌声.mp3";
};

// Whatever the system's ANSI code page (scripts/test-windows runs this under Chinese, English
// and Japanese locales), the title reads as the page wrote it, in the file name and the
// message alike.
TEST_F(SystemDownloadCommand, SavesTheSongUnderItsExactTitleBesideTheProgram) {
  const struct {
    const char* name;
    std::string_view share_path;
    std::wstring file_name;
    std::u8string message;
  } rows[] = {
      {"a page in code page 936", routes::share_path, L"山间的歌声.mp3", u8"山间的歌声下载成功"},
      {"a page in UTF-8, recoded", routes::utf8_share_path, L"春天里的小河.mp3",
       u8"春天里的小河下载成功"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::wstring path = wide_from_utf8(run_directory_path()) + L"\\" + row.file_name;
    EXPECT_EQ(download_here(loopback_origin() + std::string(row.share_path)),
              gbk_literal(row.message));
    EXPECT_TRUE(file_content(path) == routes::media_body()) << "saved bytes differ";
    DeleteFileW(path.c_str());
  }
}

// The title is HTML and the media address a JSON string, as the page holds them.
TEST_F(SystemDownloadCommand, AnHtmlTitleAndAJsonMediaAddressAreDecoded) {
  const std::wstring path = wide_from_utf8(run_directory_path()) + L"\\Rock & Roll 我的歌.mp3";
  EXPECT_EQ(download_here(loopback_origin() + std::string(routes::escaped_share_path)),
            gbk_literal(u8"Rock & Roll 我的歌下载成功"));
  EXPECT_TRUE(file_content(path) == routes::media_body()) << "saved bytes differ";
  DeleteFileW(path.c_str());
}

// An emoji is beyond code page 936: it survives where the system converts GB18030. Wine 8 has
// no GB18030, so there each of its two UTF-16 units becomes "?" in the message and "_" in the
// file name, and the song is saved all the same.
TEST_F(SystemDownloadCommand, ATitleBeyondCodePage936KeepsEveryCharacterWhereTheSystemHasGb18030) {
  const bool has_gb18030 = IsValidCodePage(54936);
  const std::wstring file_name = has_gb18030 ? L"晴天🎤(Live).mp3" : L"晴天__(Live).mp3";
  const std::string message = has_gb18030 ? "晴天🎤(Live)下载成功" : "晴天\?\?(Live)下载成功";
  const std::wstring path = wide_from_utf8(run_directory_path()) + L"\\" + file_name;
  EXPECT_EQ(download_here(loopback_origin() + std::string(routes::emoji_share_path)),
            utf8_to_text(message));
  EXPECT_TRUE(file_content(path) == routes::media_body()) << "saved bytes differ";
  DeleteFileW(path.c_str());
}

// The same recording again leaves the saved file as it is; a different one under the name
// (here ending just before the new one does) gets the new recording beside it.
TEST_F(SystemDownloadCommand, TheSameSongAgainIsKeptAndAnotherRecordingGoesBesideIt) {
  const std::string link = loopback_origin() + std::string(routes::share_path);
  ASSERT_EQ(download_here(link), gbk_literal(u8"山间的歌声下载成功"));
  const auto first_written = std::filesystem::last_write_time(std::filesystem::path(song_path));
  EXPECT_EQ(download_here(link), gbk_literal(u8"山间的歌声下载成功"));
  EXPECT_EQ(std::filesystem::last_write_time(std::filesystem::path(song_path)), first_written);

  const std::string earlier_take = routes::media_body().substr(0, 200 * 1024);
  std::ofstream(std::filesystem::path(song_path), std::ios::binary) << earlier_take;
  const std::wstring beside = wide_from_utf8(run_directory_path()) + L"\\山间的歌声 (2).mp3";
  EXPECT_EQ(download_here(link), gbk_literal(u8"山间的歌声下载成功\n已保存为：山间的歌声 (2).mp3"));
  EXPECT_TRUE(file_content(beside) == routes::media_body()) << "the new recording differs";
  EXPECT_TRUE(file_content(song_path) == earlier_take) << "the earlier take was touched";
  DeleteFileW(beside.c_str());
}

TEST_F(SystemDownloadCommand, ASongWhoseConnectionBreaksIsFetchedOnAndSavedWhole) {
  const test_support::ShortRetryDelays retry_soon;
  const Text message = download_here(loopback_origin() + std::string(routes::resumable_share_path));
  EXPECT_EQ(message, gbk_literal(u8"山间的歌声下载成功"));
  EXPECT_TRUE(file_content(song_path) == routes::media_body()) << "saved bytes differ";
}

// A busy server that says when to come back is asked again then, through WinINet as through
// libcurl.
TEST_F(SystemDownloadCommand, ABusyServerIsAskedAgainAfterTheWaitItNames) {
  const auto start = std::chrono::steady_clock::now();
  const Text message = download_here(loopback_origin() + std::string(routes::busy_share_path));
  EXPECT_EQ(message, gbk_literal(u8"山间的歌声下载成功"));
  EXPECT_TRUE(file_content(song_path) == routes::media_body()) << "saved bytes differ";
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

// A failure's second line says why: the system's WinHTTP and WinINet errors become the same
// words as on Linux.
TEST_F(SystemDownloadCommand, AFailureSaysWhyOnItsSecondLine) {
  EXPECT_EQ(download_here(loopback_origin() + std::string(routes::missing_media_share_path)),
            gbk_literal(u8"歌曲下载失败。\n服务器返回 404"));
  EXPECT_EQ(download_here("http://127.0.0.1:1/share.html"),
            gbk_literal(u8"分享链接不正确，或者作品已删除。\n711 发送请求失败!（无法连接服务器）"));
  EXPECT_EQ(download_here(loopback_origin() + std::string(routes::missing_path)),
            gbk_literal(u8"分享链接不正确，或者作品已删除。\n服务器返回 404"));
  EXPECT_EQ(GetFileAttributesW(song_path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SystemDownloadCommand, ALinkWithoutAWorkSavesNothing) {
  const Text message = download_here(loopback_origin() + std::string(routes::gbk_page_path));
  EXPECT_EQ(message, gbk_literal(u8"分享链接不正确，或者作品已删除。"));
  EXPECT_EQ(GetFileAttributesW(song_path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
