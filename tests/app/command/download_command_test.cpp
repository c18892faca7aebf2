// The download command's rules, called as a shell calls it (with DownloadServices), against a
// local HTTP server, saving into a directory of the test's own: the message and outcome it
// returns, the files it leaves, the requests it makes.
#include "app/command/download_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/command/disk/system_error_words.h"
#include "app/command/save_media.h"
#include "platform/com/com_init.h"
#include "platform/com/dispatch.h"
#include "platform/inet/media_client.h"
#include "platform/winhttp/winhttp.h"
#include "tests/app/command/short_retry_delays.h"
#include "tests/app/file_size_limit.h"
#include "tests/app/sample_work.h"
#include "tests/app/test_text.h"
#include "tests/app/unprivileged_user.h"
#include "tests/platform/inet/short_arrival_limits.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_server.h"
#include "text/literal.h"
#include "text/text_encoding.h"

namespace {

using test_support::media_bytes;
using test_support::Response;
using test_support::share_page;
using test_support::TestServer;

const std::string rejected_link = "分享链接不正确，或者作品已删除。";
const std::string failed_download = "歌曲下载失败。";

// The URL of a port that nobody listens on any more.
std::string unreachable_url(const std::string& path) {
  return TestServer().url(path);
}

class DownloadCommand : public testing::Test {
 protected:
  void SetUp() override {
    initialisations_ = com_initialization_count();
    media_ = media_bytes(300'000, 3);
    Response media = Response::ok(media_, "audio/mpeg");
    media.piece_size = 50'000;
    server_.route("/media.mp3", media);
  }
  void TearDown() override {
    // Every run gave back what it took; only the media client's one handle stays.
    EXPECT_EQ(winhttp_open_handle_count(), 0);
    EXPECT_EQ(live_object_count(), 0);
    EXPECT_EQ(com_initialization_count(), initialisations_);
    EXPECT_LE(media_client_handle_count(), 1);
  }

  // Serves a share page for a work and returns its link.
  std::string serve_work(const std::string& path, const std::string& title,
                         const std::string& media_path = "/media.mp3") {
    server_.route(path, Response::ok(share_page(server_.url(media_path), title), "text/html"));
    return server_.url(path);
  }

  // Runs the command on `pasted` as a window whose run directory is the test's folder would.
  DownloadOutcome download(const Text& pasted, const MediaProgress& progress = {}) {
    return download_into(folder_.path().string(), pasted, progress);
  }
  DownloadOutcome download_into(const std::string& run_directory, const Text& pasted,
                                const MediaProgress& progress = {}) {
    return download_command(pasted, {.save_folder_places = {.run_directory = run_directory,
                                                            .run_directory_writable = true,
                                                            .music_folder = {},
                                                            .home_folder = {}},
                                     .progress = progress});
  }
  // The message of an outcome, as UTF-8.
  static std::string said(const DownloadOutcome& outcome) { return text_to_utf8(outcome.message); }

  std::vector<std::string> songs() const { return folder_.entries(); }
  std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
  std::string song(const std::string& name) const { return read_file(folder_.path() / name); }

  TestServer server_;
  TemporaryDirectory folder_;
  std::string media_;
  int initialisations_ = 0;
};

TEST_F(DownloadCommand, SavesTheMediaUnderTheTitleAndSaysSo) {
  const DownloadOutcome outcome = download(serve_work("/share/abc", gbk_literal(u8"我的歌")));

  EXPECT_TRUE(outcome.saved);
  EXPECT_EQ(said(outcome), "我的歌下载成功");
  EXPECT_EQ(outcome.saved_path, path("我的歌.mp3"));
  EXPECT_EQ(songs(), std::vector<std::string>{"我的歌.mp3"});
  EXPECT_TRUE(song("我的歌.mp3") == media_);
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/share/abc");
  EXPECT_EQ(requests[1].path, "/media.mp3");
  EXPECT_EQ(requests[1].version, "HTTP/1.0");
}

// A crashed run's temporary file, a day old, goes from the folder a song is saved to; one
// that may belong to a download still running stays.
TEST_F(DownloadCommand, TemporaryFilesACrashLeftInTheSaveFolderGoOnceADayOld) {
  write_test_file(path(".songsaver-Ab12Cd"), "half a song");
  write_test_file(path(".songsaver-Xy34Zw"), "a song on its way");
  std::filesystem::last_write_time(path(".songsaver-Ab12Cd"),
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::hours(25));

  EXPECT_TRUE(download(serve_work("/share/abc", "Song")).saved);
  EXPECT_EQ(songs(), (std::vector<std::string>{".songsaver-Xy34Zw", "Song.mp3"}));
}

TEST_F(DownloadCommand, ALinkThatLeadsToNoWorkIsRejectedAndSaysWhy) {
  server_.route("/deleted", Response::ok("<html><body>work deleted</body></html>", "text/html"));
  server_.route("/gone", Response::status(404, "Not Found", "<html>no such work</html>"));
  // An error page is no work page, whatever it holds.
  server_.route("/missing", Response::status(404, "Not Found", "vkey"));
  server_.route("/failing", Response::status(500, "Internal Server Error", "<html>oops</html>"));
  // When the page could not be fetched at all, a second line tells why, so a machine that is
  // offline is not told that the link is wrong; so does a server that answers with an error.
  const std::string bad_address = "\n701 解析URL地址失败!";
  struct Case {
    const char* name;
    std::string link;
    std::string second_line;
  };
  const Case cases[] = {
      {"empty box", "", bad_address},
      {"page without vkey", server_.url("/deleted"), ""},
      {"error status 404", server_.url("/gone"), "\n服务器返回 404"},
      {"error status 404 on a page with vkey", server_.url("/missing"), "\n服务器返回 404"},
      {"error status 500", server_.url("/failing"), "\n服务器返回 500"},
      {"refused port", unreachable_url("/share"), "\n711 发送请求失败!（无法连接服务器）"},
      {"no such server", "http://nonexistent.invalid/share",
       "\n711 发送请求失败!（无法解析服务器地址）"},
      {"not a link", "just some words", bad_address},
      {"scheme only", "http://", bad_address},
      {"unsupported scheme", "ftp://127.0.0.1/share", bad_address},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DownloadOutcome outcome = download(c.link);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(said(outcome), rejected_link + c.second_line);
    EXPECT_TRUE(outcome.saved_path.empty());
    EXPECT_TRUE(songs().empty());
  }
}

TEST_F(DownloadCommand, APageWithoutTitleSavesDotMp3) {
  server_.route("/untitled",
                Response::ok("{\"vkey\":\"1\",\"playurl\":\"" + server_.url("/media.mp3") +
                                 "\",\"playurl_video\":\"\"}",
                             "text/html"));
  const DownloadOutcome outcome = download(server_.url("/untitled"));
  EXPECT_EQ(said(outcome), "下载成功");
  EXPECT_EQ(songs(), std::vector<std::string>{".mp3"});
  EXPECT_TRUE(song(".mp3") == media_);
}

// The title reaches the file name and the message whole, whatever the page's charset; the
// name's own rules (song_file_name) have their table of their own.
TEST_F(DownloadCommand, EveryTitleBecomesOneFileInTheFolder) {
  struct Case {
    const char* name;
    std::string page;
    std::string content_type;
    std::string title;  // as the message says it
    std::string file_name;
  };
  const std::string media = server_.url("/media.mp3");
  const Case cases[] = {
      {"GBK page", share_page(media, gbk_literal(u8"月亮代表我的心")), "text/html",
       "月亮代表我的心", "月亮代表我的心.mp3"},
      {"UTF-8 page with an emoji",
       "<html><head><meta charset=\"utf-8\"></head><body>" + share_page(media, "晴天🌞与月亮"),
       "text/html; charset=utf-8", "晴天🌞与月亮", "晴天🌞与月亮.mp3"},
      {"separators", share_page(media, "../a/b"), "text/html", "../a/b", ".._a_b.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("/share/title", Response::ok(c.page, c.content_type));
    const DownloadOutcome outcome = download(server_.url("/share/title"));
    EXPECT_EQ(said(outcome), c.title + "下载成功");
    EXPECT_EQ(songs(), std::vector<std::string>{c.file_name});
    EXPECT_TRUE(song(c.file_name) == media_);
    std::filesystem::remove(path(c.file_name));
  }
}

// The title is HTML and the media address a JSON string, as the page holds them: the file
// name and the message have the title's characters, and the address fetched is the one meant.
TEST_F(DownloadCommand, AnHtmlTitleAndAJsonMediaAddressAreDecoded) {
  server_.route("/media/escaped-song.mp3", Response::ok(media_, "audio/mpeg"));
  // "http:\/\/127.0.0.1:PORT\/media\/escaped\u002dsong.mp3"
  std::string escaped_address;
  for (const char c : server_.url("/media/escaped-song.mp3")) {
    escaped_address += c == '/' ? "\\/" : c == '-' ? "\\u002d" : std::string(1, c);
  }
  server_.route("/share/escaped",
                Response::ok(share_page(escaped_address,
                                        gbk_literal(u8"Rock &amp; Roll &#x1F3B8; &#25105;的歌")),
                             "text/html"));

  const DownloadOutcome outcome = download(server_.url("/share/escaped"));

  const std::string title = utf8(u8"Rock & Roll 🎸 我的歌");
  EXPECT_TRUE(outcome.saved);
  EXPECT_EQ(said(outcome), title + "下载成功");
  EXPECT_EQ(outcome.saved_path, path(title + ".mp3"));
  EXPECT_EQ(songs(), std::vector<std::string>{title + ".mp3"});
  EXPECT_TRUE(song(title + ".mp3") == media_);
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].path, "/media/escaped-song.mp3");
}

TEST_F(DownloadCommand, TheLinkIsTakenFromWhatWasPastedAndSentAsWritten) {
  const std::string link = serve_work("/share/pasted", "Pasted");
  const DownloadOutcome shared = download(system_text(u8"  快来听我唱的《Pasted》") +
                                          link + system_text(u8"（来自@全民K歌） "));
  EXPECT_EQ(said(shared), "Pasted下载成功");
  ASSERT_GE(server_.request_count(), 1u);
  EXPECT_EQ(server_.requests()[0].target, "/share/pasted");

  // A bare link with blanks around it is not cut out of words: it is sent as written, and
  // such an address is no usable link.
  const std::size_t requests = server_.request_count();
  const DownloadOutcome spaced = download("  " + link + " ");
  EXPECT_EQ(server_.request_count(), requests);
  EXPECT_EQ(said(spaced), rejected_link + "\n701 解析URL地址失败!");
  EXPECT_EQ(songs(), std::vector<std::string>{"Pasted.mp3"});
}

TEST_F(DownloadCommand, TheSameRecordingAgainLeavesTheSavedSongAsItIs) {
  const std::string link = serve_work("/share/again", "Again");
  EXPECT_EQ(said(download(link)), "Again下载成功");
  struct stat first {};
  ASSERT_EQ(stat(path("Again.mp3").c_str(), &first), 0);
  EXPECT_EQ(said(download(link)), "Again下载成功");
  struct stat second {};
  ASSERT_EQ(stat(path("Again.mp3").c_str(), &second), 0);
  EXPECT_EQ(second.st_ino, first.st_ino) << "the same file, not a copy put in its place";
  EXPECT_EQ(songs(), std::vector<std::string>{"Again.mp3"});
  EXPECT_TRUE(song("Again.mp3") == media_);
}

// The same recording, kept read-only by its owner: it is there already, so saving it again
// succeeds without touching it.
TEST_F(DownloadCommand, AReadOnlyCopyOfTheSameRecordingIsLeftAsItIs) {
  const std::string link = serve_work("/share", "Song");
  write_test_file(path("Song.mp3"), media_);
  struct stat before {};
  ASSERT_EQ(stat(path("Song.mp3").c_str(), &before), 0);
  std::filesystem::permissions(path("Song.mp3"), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
  {
    const UnprivilegedUser user(folder_.path());
    ASSERT_TRUE(user.ready());
    EXPECT_EQ(said(download(link)), "Song下载成功");
  }
  struct stat after {};
  ASSERT_EQ(stat(path("Song.mp3").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a replacement";
  EXPECT_EQ(songs(), std::vector<std::string>{"Song.mp3"});
}

TEST_F(DownloadCommand, ADifferentRecordingOfTheSameTitleIsKeptBesideTheEarlierOnes) {
  const std::string link = serve_work("/share/twice", "Twice");
  write_test_file(path("Twice.mp3"), "the first recording");
  write_test_file(path("Twice (2).mp3"), "the second recording");
  const DownloadOutcome outcome = download(link);
  // Once more with the same recording: the numbered copy holds it already and is kept.
  const DownloadOutcome again = download(link);

  EXPECT_EQ(songs(), (std::vector<std::string>{"Twice (2).mp3", "Twice (3).mp3", "Twice.mp3"}));
  EXPECT_EQ(song("Twice.mp3"), "the first recording");
  EXPECT_EQ(song("Twice (2).mp3"), "the second recording");
  EXPECT_TRUE(song("Twice (3).mp3") == media_);
  for (const DownloadOutcome& kept : {outcome, again}) {
    EXPECT_EQ(said(kept), "Twice下载成功\n已保存为：Twice (3).mp3");
    EXPECT_EQ(kept.saved_path, path("Twice (3).mp3"));
  }
}

// The download is followed against the saved song as it arrives; wherever the two part, the
// new recording is saved whole beside the old one, which stays as it was.
TEST_F(DownloadCommand, ASavedSongThatDiffersAnywhereGetsTheNewOneBesideIt) {
  const std::string link = serve_work("/share", "Song");
  std::string first_byte_differs = media_;
  first_byte_differs[0] ^= 1;
  std::string last_byte_differs = media_;
  last_byte_differs.back() ^= 1;
  struct Case {
    const char* name;
    std::string saved;
  };
  const Case cases[] = {
      {"the first byte differs", first_byte_differs},
      {"the last byte differs", last_byte_differs},
      {"it stops in the middle of a piece", media_.substr(0, 125'000)},
      {"it goes on past the end", media_ + "and more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_test_file(path("Song.mp3"), c.saved);
    EXPECT_EQ(said(download(link)), "Song下载成功\n已保存为：Song (2).mp3");
    EXPECT_TRUE(song("Song (2).mp3") == media_);
    EXPECT_TRUE(song("Song.mp3") == c.saved);
    EXPECT_EQ(songs(), (std::vector<std::string>{"Song (2).mp3", "Song.mp3"}));
    std::filesystem::remove(path("Song (2).mp3"));
  }
}

// Another program saves under the chosen name between the choice and the rename: its file
// is never replaced. A different recording sends the song to the next name; the same one is
// kept as it is.
TEST_F(DownloadCommand, ANameTakenJustBeforeTheRenameIsNeverReplaced) {
  const std::string saved_path = path("Song.mp3");
  const std::string beside = path("Song (2).mp3");
  struct Case {
    const char* name;
    std::string saved_meanwhile;
    std::vector<std::string> entries;
    std::string beside_content;
  };
  const Case cases[] = {
      {"a different recording", "saved by another program", {"Song (2).mp3", "Song.mp3"}, media_},
      {"the same recording", media_, {"Song.mp3"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int choices = 0;
    const FinalTarget racing = [&](const std::string&) {
      if (++choices > 1) return beside;
      write_test_file(saved_path, c.saved_meanwhile);
      return saved_path;
    };
    const SongTarget target = [&](std::string_view) { return saved_path; };
    EXPECT_EQ(save_media(server_.url("/media.mp3"), target, {}, racing), SaveOutcome::saved);
    EXPECT_TRUE(read_file(saved_path) == c.saved_meanwhile);
    EXPECT_EQ(songs(), c.entries);
    if (!c.beside_content.empty()) {
      EXPECT_TRUE(read_file(beside) == c.beside_content);
    }
    std::filesystem::remove(saved_path);
    std::filesystem::remove(beside);
  }
}

// Whatever stops the media, the message says why on its second line, the song saved earlier
// stays as it was and nothing else is left.
TEST_F(DownloadCommand, AFailedMediaDownloadSaysWhyAndKeepsTheEarlierSong) {
  const test_support::ShortRetryDelays retry_soon;
  const test_support::ShortArrivalLimits limits({.stall = std::chrono::milliseconds(500),
                                                 .trickle_window = std::chrono::milliseconds(1000),
                                                 .trickle_bytes = 1024});
  Response dropped = Response::ok(media_, "audio/mpeg");
  dropped.drop_after_body_bytes = 10'000;
  server_.route("/media/404", Response::status(404, "Not Found", "<html>not found</html>"));
  server_.route("/media/500", Response::status(500, "Internal Server Error", "oops"));
  server_.route("/media/dropped", dropped);
  server_.route("/media/empty", Response::ok("", "audio/mpeg"));
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
  server_.route("/media/stalled",
                [&head](const test_support::RecordedRequest&, test_support::Exchange& exchange) {
                  exchange.write(head + "ID3");
                  exchange.stall();
                });
  server_.route("/media/trickle",
                [&head](const test_support::RecordedRequest&, test_support::Exchange& exchange) {
                  exchange.write(head);
                  while (exchange.write("ID3") && exchange.pause(std::chrono::milliseconds(50))) {
                  }
                });
  TestServer untrusted(TestServer::Scheme::https_untrusted);
  untrusted.route("/media.mp3", Response::ok(media_, "audio/mpeg"));
  struct Case {
    const char* name;
    std::string page;
    std::string why;
    MediaProgress progress = {};
  };
  const Case cases[] = {
      {"no media address", "<div class=\"play_name\">Kept</div> vkey", "地址无效"},
      {"error status 404", share_page(server_.url("/media/404"), "Kept"), "服务器返回 404"},
      {"error status 500", share_page(server_.url("/media/500"), "Kept"), "服务器返回 500"},
      {"body cut short", share_page(server_.url("/media/dropped"), "Kept"),
       "连接中断，数据不完整"},
      {"empty body", share_page(server_.url("/media/empty"), "Kept"), "服务器没有发送歌曲"},
      {"stall", share_page(server_.url("/media/stalled"), "Kept"), "0.5 秒没有收到数据"},
      {"trickle", share_page(server_.url("/media/trickle"), "Kept"), "1 秒内收到不足 1 KiB"},
      {"stopped by progress", share_page(server_.url("/media.mp3"), "Kept"), "下载已停止",
       [](std::int64_t received, std::int64_t) { return received < 100'000; }},
      {"media server unreachable", share_page(unreachable_url("/media.mp3"), "Kept"),
       "无法连接服务器"},
      {"no such media server", share_page("http://nonexistent.invalid/media.mp3", "Kept"),
       "无法解析服务器地址"},
      {"untrusted certificate", share_page(untrusted.url("/media.mp3"), "Kept"), "证书不可信"},
  };
  write_test_file(path("Kept.mp3"), "the earlier song");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("/share/kept", Response::ok(c.page, "text/html"));
    const DownloadOutcome outcome = download(server_.url("/share/kept"), c.progress);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(said(outcome), failed_download + "\n" + c.why);
    EXPECT_EQ(songs(), std::vector<std::string>{"Kept.mp3"});
    EXPECT_EQ(song("Kept.mp3"), "the earlier song");
  }
}

TEST_F(DownloadCommand, AFullDiskSaysWhereAndWhyAndKeepsTheEarlierSong) {
  const std::string link = serve_work("/share", "Song");
  write_test_file(path("Song.mp3"), "the earlier song");
  DownloadOutcome outcome;
  {
    const FileSizeLimit full_disk(100'000);
    outcome = download(link);
  }
  // The limit makes the write fail as a full disk's would, with EFBIG.
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(said(outcome),
            "歌曲保存失败：" + path("Song.mp3") + "\n" + text_to_utf8(system_error_words(EFBIG)));
  EXPECT_EQ(song("Song.mp3"), "the earlier song");
  EXPECT_EQ(songs(), std::vector<std::string>{"Song.mp3"});
}

TEST_F(DownloadCommand, ARunDirectoryItMayNotWriteSendsTheSongToTheMusicFolder) {
  const std::string music = path("Music");
  const DownloadOutcome outcome = download_command(
      serve_work("/share/elsewhere", "Elsewhere"),
      {.save_folder_places = {.run_directory = path("program"),
                              .run_directory_writable = false,
                              .music_folder = music,
                              .home_folder = folder_.path().string()},
       .progress = {}});
  const std::string saved = music + "/Elsewhere.mp3";
  EXPECT_EQ(said(outcome), "Elsewhere下载成功\n已保存到：" + saved);
  EXPECT_EQ(outcome.saved_path, saved);
  EXPECT_TRUE(read_file(saved) == media_) << "the music folder is made when missing";
}

TEST_F(DownloadCommand, ADirectoryWhoseNameIsNotUtf8IsWrittenAsTheSystemNamesIt) {
  const std::string directory = folder_.path().string() + "/songs-\xFF\xFE";
  ASSERT_TRUE(std::filesystem::create_directory(directory));
  const DownloadOutcome outcome = download_into(directory, serve_work("/share", "Song"));
  EXPECT_TRUE(outcome.saved);
  EXPECT_EQ(said(outcome), "Song下载成功");
  EXPECT_EQ(outcome.saved_path, directory + "/Song.mp3");
  EXPECT_TRUE(read_file(directory + "/Song.mp3") == media_);
}

TEST_F(DownloadCommand, TheMediaGoesToDiskWithProgressAndTheTotal) {
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  const DownloadOutcome outcome =
      download(serve_work("/share", "Song"), [&reports](std::int64_t received, std::int64_t total) {
        reports.emplace_back(received, total);
        return true;
      });
  EXPECT_EQ(said(outcome), "Song下载成功");
  EXPECT_TRUE(song("Song.mp3") == media_);
  ASSERT_FALSE(reports.empty());
  const std::pair<std::int64_t, std::int64_t> whole(300'000, 300'000);
  EXPECT_EQ(reports.back(), whole);
}

}  // namespace
