// The download command from the button to the saved file, against a local HTTP server, with
// the songs written to this test's own run directory and the message boxes answered.
#include "app/command/download_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command/run_directory.h"
#include "app/command/save_media.h"
#include "app/command/system_error_words.h"
#include "app/command/text_encoding.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "platform/com/com_init.h"
#include "platform/com/dispatch.h"
#include "platform/inet/media_client.h"
#include "platform/winhttp/winhttp.h"
#include "tests/app/command/short_retry_delays.h"
#include "tests/app/file_size_limit.h"
#include "tests/app/message_box_answerer.h"
#include "tests/app/scoped_environment.h"
#include "tests/app/test_text.h"
#include "tests/app/unprivileged_user.h"
#include "tests/platform/inet/short_arrival_limits.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_server.h"
#include "text/literal.h"
#include "text/text_ops.h"

namespace {

using test_support::Response;
using test_support::TestServer;

// The first line of every message that rejects a link; the rejection tests add a second line after
// a newline when the page could not be fetched at all.
const QString rejected_link = QStringLiteral("分享链接不正确，或者作品已删除。");
// The first line of every message for a media download that failed; the failure tests expect it
// followed by a newline and the reason.
const QString failed_download = QStringLiteral("歌曲下载失败。");

// A share page as the service serves it: the work's data with "vkey", the media address in
// the player data, the title in the heading. `title` is in the page's code page.
std::string share_page(const std::string& media_address, const std::string& title) {
  // The title goes into the page byte for byte, with no escaping, so a title holding markup or
  // quotes would change the page; the tests pass plain titles or titles already in the page's
  // encoding.
  return "<html><head><title>share</title></head><body>\n<div class=\"play_name\">" + title +
         "</div>\n<script>window.__DATA__ = {\"detail\":{\"vkey\":\"3F2A\",\"playurl\":\"" +
         media_address + "\",\"playurl_video\":\"\"}};</script>\n</body></html>\n";
}

// Media bytes that a text-mode or truncating path would spoil: NUL, CR LF, high bytes.
std::string media_bytes(std::size_t size, char seed) {
  // Starting from NUL bytes costs nothing because every position is overwritten below.
  std::string media(size, '\0');
  // Since 31 is odd, any 256 consecutive positions take every byte value exactly once, so NUL, CR,
  // LF and every high byte occur. With seed 7 the first bytes are 7, 38 and 69.
  for (std::size_t i = 0; i < size; ++i) media[i] = static_cast<char>((i * 31 + seed) % 256);
  return media;
}

// The URL of a port that nobody listens on any more.
std::string unreachable_url(const std::string& path) {
  // The temporary server only lives until the end of the return statement, so the port in the
  // returned URL is closed by the time the link is used.
  return TestServer().url(path);
}

// Builds the success text exactly as the command shows it, used where the title varies per case.
QString success_message(const Text& title) {
  return to_qstring(title) + QStringLiteral("下载成功");
}

// Calls `seen` for each event of `type` that reaches `target`, while it lives.
class EventWatcher : public QObject {
 public:
  // The filter is installed at once; Qt removes an event filter when the filter object is
  // destroyed, so scoping the watcher scopes the watching.
  EventWatcher(QObject* target, QEvent::Type type, std::function<void()> seen)
      : type_(type), seen_(std::move(seen)) {
    target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) seen_();
    // Returning false lets the target still receive every event, so watching never changes what
    // the window does.
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> seen_;
};

// Each test gets a fresh shown main window, a local server that already serves 70'000 media bytes
// at /media.mp3, and a message box answerer that records every box instead of waiting for a click.
class DownloadCommand : public testing::Test {
 protected:
  void SetUp() override {
    // Taken before anything runs so TearDown can check that the test left COM initialised exactly
    // as often as it found it.
    initialisations_ = com_initialization_count();
    run_directory_ = text_to_utf8(run_directory());
    // The test runs from its own temporary copy, see relocated_main.cpp.
    ASSERT_NE(run_directory_.string().find("songsaver-run-"), std::string::npos);
    // Held in a QPointer because some tests delete the window or let it close; the pointer then
    // turns null instead of dangling.
    window_ = new MainWindow;
    window_->show();
    edit_box_ = window_->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    button_ = window_->findChild<QPushButton*>(QStringLiteral("按钮1"));
    ASSERT_TRUE(edit_box_ && button_);
    // Seed 7 and 70'000 bytes mean the file holds every byte value many times over, so any
    // text-mode or truncated write shows in the byte comparison.
    media_ = media_bytes(70'000, 7);
    server_.route("/media.mp3", Response::ok(media_, "audio/mpeg"));
  }
  void TearDown() override {
    // Deleting a null pointer does nothing, so this also works after a test has destroyed the
    // window itself.
    delete window_.data();
    // The run directory outlives the test, so every file or folder a test saved there is removed
    // before the next test lists it.
    for (const std::string& name : songs()) std::filesystem::remove_all(run_directory_ / name);
    // Every run gave back what it took; only the media client's one handle stays.
    EXPECT_EQ(winhttp_open_handle_count(), 0);
    EXPECT_EQ(live_object_count(), 0);
    EXPECT_EQ(com_initialization_count(), initialisations_);
    // At most one, because the media client may keep a single handle open between runs.
    EXPECT_LE(media_client_handle_count(), 1);
  }

  // Types `link` into the edit box and clicks "下载歌曲"; returns when the command is done.
  void download(const QString& link) {
    // The text is set directly, so surrounding blanks and other words reach the command exactly as
    // given.
    edit_box_->setText(link);
    QTest::mouseClick(button_, Qt::LeftButton);
  }
  void download(const std::string& link) { download(QString::fromStdString(link)); }

  // Serves a share page for a work and returns its link.
  std::string serve_work(const std::string& path, const std::string& title,
                         const std::string& media_path = "/media.mp3") {
    // The page points at `media_path` on this same server, so the page request and the media
    // request can both be checked in the recorded requests.
    server_.route(path, Response::ok(share_page(server_.url(media_path), title), "text/html"));
    return server_.url(path);
  }

  // What the run directory holds besides the test program, sorted.
  std::vector<std::string> songs() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(run_directory_)) {
      const std::string name = entry.path().filename().string();
      // The test program itself lives in the run directory and is the only entry that is never
      // counted as a song.
      if (name != "app_test") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string song(const std::string& utf8_name) const {
    return read_file(run_directory_ / utf8_name);
  }

  // Filled in SetUp from the command's own run_directory(), so songs are looked for exactly where
  // the command writes them.
  std::filesystem::path run_directory_;
  TestServer server_;
  MessageBoxAnswerer answerer_;
  QPointer<MainWindow> window_;
  QLineEdit* edit_box_ = nullptr;
  QPushButton* button_ = nullptr;
  std::string media_;
  int initialisations_ = 0;
};

// One click from a GBK title to a UTF-8 file name holding the served bytes, one information box,
// an emptied edit box, and exactly two requests: the page, then the media.
TEST_F(DownloadCommand, SavesTheMediaUnderTheTitleAndSaysSo) {
  // The page carries the title in GBK while the file name is compared in UTF-8, so this case also
  // checks the recoding between the two.
  const Text title = gbk_literal(u8"我的歌");
  download(serve_work("/share/abc", title));

  EXPECT_EQ(songs(), std::vector<std::string>{utf8(u8"我的歌.mp3")});
  EXPECT_TRUE(song(utf8(u8"我的歌.mp3")) == media_);
  ASSERT_EQ(answerer_.shown().size(), 1u);
  EXPECT_EQ(answerer_.shown()[0].text, QStringLiteral("我的歌下载成功"));
  EXPECT_EQ(answerer_.shown()[0].caption, QStringLiteral("信息："));
  EXPECT_TRUE(edit_box_->text().isEmpty());

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/share/abc");
  EXPECT_EQ(requests[1].path, "/media.mp3");
  // The media is requested over HTTP/1.0, which the recorded request line shows.
  EXPECT_EQ(requests[1].version, "HTTP/1.0");
}

TEST_F(DownloadCommand, ALinkThatLeadsToNoWorkIsRejected) {
  // A page that loads fine but holds no "vkey" counts as a deleted work, not as a failed fetch.
  server_.route("/deleted", Response::ok("<html><body>work deleted</body></html>", "text/html"));
  // The 404 body itself contains "vkey", so only the status can make this page count as a failure.
  server_.route("/missing", Response::status(404, "Not Found", "vkey"));
  // When the page could not be fetched at all, a second line tells why, so a machine that is
  // offline is not told that the link is wrong.
  const QString bad_address = QStringLiteral("\n701 解析URL地址失败!");
  struct Case {
    const char* name;
    std::string link;
    QString second_line;
  };
  // Every case, including the ones that never reach the network, must end with one box, an empty
  // edit box and nothing saved.
  const Case cases[] = {
      {"empty box", "", bad_address},
      {"page without vkey", server_.url("/deleted"), {}},
      {"refused port", unreachable_url("/share"),
       QStringLiteral("\n711 发送请求失败!（无法连接服务器）")},
      {"no such server", "http://nonexistent.invalid/share",
       QStringLiteral("\n711 发送请求失败!（无法解析服务器地址）")},
      {"not a link", "just some words", bad_address},
      {"scheme only", "http://", bad_address},
      {"unsupported scheme", "ftp://127.0.0.1/share", bad_address},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t shown_before = answerer_.shown().size();
    download(c.link);
    ASSERT_EQ(answerer_.shown().size(), shown_before + 1);
    // Cases with an empty second line show only the rejection text, since the page was fetched and
    // simply named no work.
    EXPECT_EQ(answerer_.shown().back().text, rejected_link + c.second_line);
    EXPECT_TRUE(edit_box_->text().isEmpty());
    EXPECT_TRUE(songs().empty());
  }
}

TEST_F(DownloadCommand, APageWithoutTitleSavesDotMp3) {
  // The page has the data and the media address but no title heading, so the title comes out
  // empty.
  server_.route("/untitled",
                Response::ok("{\"vkey\":\"1\",\"playurl\":\"" + server_.url("/media.mp3") +
                                 "\",\"playurl_video\":\"\"}",
                             "text/html"));
  download(server_.url("/untitled"));
  // With an empty title the file name is just the extension, and the success message is the suffix
  // alone.
  EXPECT_EQ(songs(), std::vector<std::string>{".mp3"});
  EXPECT_TRUE(song(".mp3") == media_);
  EXPECT_EQ(answerer_.texts(), std::vector<QString>{QStringLiteral("下载成功")});
}

// A second download that brings identical bytes must not write a new file over the saved one.
TEST_F(DownloadCommand, DownloadingTheSameRecordingAgainLeavesTheSavedSongAsItIs) {
  const std::string link = serve_work("/share/again", "Again");
  download(link);
  struct stat first {};
  ASSERT_EQ(stat((run_directory_ / "Again.mp3").c_str(), &first), 0);
  download(link);
  struct stat second {};
  ASSERT_EQ(stat((run_directory_ / "Again.mp3").c_str(), &second), 0);
  // Comparing inode numbers tells a kept file from a new file renamed into its place, which equal
  // contents alone could not.
  EXPECT_EQ(second.st_ino, first.st_ino) << "the same file, not a copy put in its place";
  EXPECT_EQ(songs(), std::vector<std::string>{"Again.mp3"});
  EXPECT_TRUE(song("Again.mp3") == media_);
  EXPECT_EQ(answerer_.texts(), (std::vector<QString>{QStringLiteral("Again下载成功"),
                                                     QStringLiteral("Again下载成功")}));
}

TEST_F(DownloadCommand, ADifferentRecordingOfTheSameTitleIsKeptBesideTheEarlierOnes) {
  const std::string link = serve_work("/share/twice", "Twice");
  // Both existing files differ from the served media, so neither may be overwritten and the song
  // has to go to the next free number.
  write_test_file(run_directory_ / "Twice.mp3", "the first recording");
  write_test_file(run_directory_ / "Twice (2).mp3", "the second recording");
  download(link);
  // Once more with the same recording: the numbered copy holds it already and is kept.
  download(link);

  // The first run writes "Twice (3).mp3"; the second finds that copy identical and keeps it, so no
  // fourth file appears.
  EXPECT_EQ(songs(), (std::vector<std::string>{"Twice (2).mp3", "Twice (3).mp3", "Twice.mp3"}));
  EXPECT_EQ(song("Twice.mp3"), "the first recording");
  EXPECT_EQ(song("Twice (2).mp3"), "the second recording");
  EXPECT_TRUE(song("Twice (3).mp3") == media_);
  const QString kept = QStringLiteral("Twice下载成功\n已保存为：Twice (3).mp3");
  // Both runs report the numbered name, even though the second one wrote nothing.
  EXPECT_EQ(answerer_.texts(), (std::vector<QString>{kept, kept}));
}

TEST_F(DownloadCommand, AFailedMediaDownloadKeepsTheEarlierSong) {
  // Keeps the command's retry waits short, so the failing cases below do not each take the full
  // retry time.
  const test_support::ShortRetryDelays retry_soon;
  Response dropped = Response::ok(media_, "audio/mpeg");
  // The connection is cut after 10'000 of the 70'000 body bytes, leaving the body short of its
  // declared length.
  dropped.drop_after_body_bytes = 10'000;
  server_.route("/media/404", Response::status(404, "Not Found", "<html>not found</html>"));
  server_.route("/media/500", Response::status(500, "Internal Server Error", "oops"));
  server_.route("/media/dropped", dropped);
  server_.route("/media/empty", Response::ok("", "audio/mpeg"));
  // An HTTPS server whose certificate the client will not accept, to reach the certificate
  // failure.
  TestServer untrusted(TestServer::Scheme::https_untrusted);
  untrusted.route("/media.mp3", Response::ok(media_, "audio/mpeg"));
  struct Case {
    const char* name;
    std::string page;
    QString why;
  };
  // Each case maps one way the media can fail to the reason the second line of the failure message
  // must give.
  const Case cases[] = {
      {"no media address", "<div class=\"play_name\">Kept</div> vkey", QStringLiteral("地址无效")},
      {"error status 404", share_page(server_.url("/media/404"), "Kept"),
       QStringLiteral("服务器返回 404")},
      {"error status 500", share_page(server_.url("/media/500"), "Kept"),
       QStringLiteral("服务器返回 500")},
      {"body cut short", share_page(server_.url("/media/dropped"), "Kept"),
       QStringLiteral("连接中断，数据不完整")},
      {"empty body", share_page(server_.url("/media/empty"), "Kept"),
       QStringLiteral("服务器没有发送歌曲")},
      {"media server unreachable", share_page(unreachable_url("/media.mp3"), "Kept"),
       QStringLiteral("无法连接服务器")},
      {"no such media server", share_page("http://nonexistent.invalid/media.mp3", "Kept"),
       QStringLiteral("无法解析服务器地址")},
      {"untrusted certificate", share_page(untrusted.url("/media.mp3"), "Kept"),
       QStringLiteral("证书不可信")},
  };
  // A song already saved under the same title must come through every failure unchanged.
  write_test_file(run_directory_ / "Kept.mp3", "the earlier song");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("/share/kept", Response::ok(c.page, "text/html"));
    download(server_.url("/share/kept"));
    EXPECT_EQ(answerer_.texts().back(), failed_download + QStringLiteral("\n") + c.why);
    EXPECT_EQ(songs(), std::vector<std::string>{"Kept.mp3"});
    EXPECT_EQ(song("Kept.mp3"), "the earlier song");
    EXPECT_TRUE(edit_box_->text().isEmpty());
  }
  // Exactly one box per case, so no failure shows a second message.
  EXPECT_EQ(answerer_.shown().size(), std::size(cases));
}

// The page and media succeed but the file cannot be written, and the existing file keeps its
// content.
TEST_F(DownloadCommand, AFailedWriteSaysWhereAndKeepsWhatWasThere) {
  write_test_file(run_directory_ / "Taken.mp3", "kept");
  {
    // 1'000 bytes is far below the 70'000 media bytes; the limit ends with the block, so the
    // checks below run without it.
    const FileSizeLimit full_disk(1'000);
    download(serve_work("/share/taken", "Taken"));
  }
  const QString path = QString::fromStdString((run_directory_ / "Taken.mp3").string());
  // The limit makes the write fail as a full disk's would, with EFBIG.
  EXPECT_EQ(answerer_.texts(),
            std::vector<QString>{QStringLiteral("歌曲保存失败：") + path + QStringLiteral("\n") +
                                 to_qstring(system_error_words(EFBIG))});
  // Nothing besides the old file is left over, not even a partly written temporary file.
  EXPECT_EQ(songs(), std::vector<std::string>{"Taken.mp3"});
  EXPECT_EQ(song("Taken.mp3"), "kept");
}

// A folder holding the song's name is treated as a taken name, not as a place to write into or to
// remove.
TEST_F(DownloadCommand, AFolderOfTheSongsNameIsPassedOver) {
  // The folder is not empty, so removing or replacing it would need to destroy its contents.
  std::filesystem::create_directory(run_directory_ / "Taken.mp3");
  write_test_file(run_directory_ / "Taken.mp3" / "inside", "kept");
  download(serve_work("/share/taken", "Taken"));
  EXPECT_EQ(answerer_.texts(),
            std::vector<QString>{QStringLiteral("Taken下载成功\n已保存为：Taken (2).mp3")});
  EXPECT_EQ(songs(), (std::vector<std::string>{"Taken (2).mp3", "Taken.mp3"}));
  EXPECT_TRUE(song("Taken (2).mp3") == media_);
  EXPECT_EQ(read_file(run_directory_ / "Taken.mp3" / "inside"), "kept");
}

// Titles with separators, control characters, multibyte text or too many bytes each end as exactly
// one file directly in the run directory.
TEST_F(DownloadCommand, EveryTitleBecomesOneFileInTheRunDirectory) {
  struct Case {
    const char* name;
    Text title;
    std::string file_name;
  };
  // "../a/b" becomes ".._a_b.mp3": each slash turns into an underscore while the dots stay, so the
  // name cannot climb out of the run directory. The 300-byte title is cut to 251 bytes, which with
  // ".mp3" gives a 255-byte name.
  const Case cases[] = {
      {"separators", "../a/b", ".._a_b.mp3"},
      {"control characters", "x\ty\x1f", "x_y_.mp3"},
      {"chinese", gbk_literal(u8"月亮代表我的心"), utf8(u8"月亮代表我的心.mp3")},
      {"emoji", system_text(u8"晴天🌞"), utf8(u8"晴天🌞.mp3")},
      {"300 bytes", Text(300, 't'), std::string(251, 't') + ".mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    download(serve_work("/share/title", c.title));
    EXPECT_EQ(songs(), std::vector<std::string>{c.file_name});
    EXPECT_TRUE(song(c.file_name) == media_);
    EXPECT_EQ(answerer_.texts().back(), success_message(c.title));
    // Removing the file keeps songs() at exactly one entry for the next case.
    std::filesystem::remove(run_directory_ / c.file_name);
  }
}

// The usual share page today: UTF-8, declared in a meta tag. The page is recoded on its way
// in, so the title reaches the file name and the message with every character intact.
TEST_F(DownloadCommand, AUtf8PageKeepsItsTitleIntact) {
  // The emoji is outside GBK, so only a page that is recoded from UTF-8 as a whole can keep it in
  // the file name.
  const std::string title = utf8(u8"晴天🌞与月亮");
  const std::string page = "<html><head><meta charset=\"utf-8\"></head><body>" +
                           share_page(server_.url("/media.mp3"), title);
  // The charset is declared both in the Content-Type header and in the meta tag.
  server_.route("/share/utf8", Response::ok(page, "text/html; charset=utf-8"));
  download(server_.url("/share/utf8"));

  EXPECT_EQ(songs(), std::vector<std::string>{utf8(u8"晴天🌞与月亮.mp3")});
  EXPECT_TRUE(song(utf8(u8"晴天🌞与月亮.mp3")) == media_);
  ASSERT_EQ(answerer_.shown().size(), 1u);
  EXPECT_EQ(answerer_.shown()[0].text, QStringLiteral("晴天🌞与月亮下载成功"));
}

// The share page is served, yet the padded link must not make any request.
TEST_F(DownloadCommand, TheLinkIsSentAsTyped) {
  serve_work("/share/spaced", "Spaced");
  download(QStringLiteral("  ") + QString::fromStdString(server_.url("/share/spaced")) +
           QStringLiteral(" "));
  // Surrounding blanks are not removed, and such an address is no usable link.
  EXPECT_EQ(server_.request_count(), 0u);
  EXPECT_EQ(answerer_.texts(),
            std::vector<QString>{rejected_link + QStringLiteral("\n701 解析URL地址失败!")});
  EXPECT_TRUE(songs().empty());
}

// A click delivered while the outer command waits for its page runs a whole nested download, which
// finishes before the outer one goes on.
TEST_F(DownloadCommand, AClickDuringASlowRequestRunsANestedDownloadFirst) {
  Response slow = Response::ok(share_page(server_.url("/media.mp3"), "Outer"), "text/html");
  // The 300 ms wait keeps the outer request open long enough for the 50 ms timer to fire inside
  // it.
  slow.delay_before_body = std::chrono::milliseconds(300);
  server_.route("/share/outer", slow);
  const std::string inner_link = serve_work("/share/inner", "Inner");
  // The timer belongs to the button, so it fires from the event processing the outer command does
  // while it waits.
  QTimer::singleShot(50, button_, [this, inner_link] {
    edit_box_->setText(QString::fromStdString(inner_link));
    QTest::mouseClick(button_, Qt::LeftButton);
  });

  download(server_.url("/share/outer"));

  // The inner run shows its message first because it runs to the end within the outer run's wait.
  EXPECT_EQ(answerer_.texts(), (std::vector<QString>{QStringLiteral("Inner下载成功"),
                                                     QStringLiteral("Outer下载成功")}));
  for (const ShownMessageBox& box : answerer_.shown()) {
    EXPECT_FALSE(box.busy_cursor) << "not even while the outer run is still busy";
  }
  EXPECT_EQ(songs(), (std::vector<std::string>{"Inner.mp3", "Outer.mp3"}));
  std::vector<std::string> paths;
  for (const auto& request : server_.requests()) paths.push_back(request.path);
  // The inner page and media are fetched while the outer request is still waiting; the outer media
  // comes last.
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/share/outer", "/share/inner", "/media.mp3", "/media.mp3"}));
  EXPECT_TRUE(edit_box_->text().isEmpty());
}

TEST_F(DownloadCommand, TheWindowRepaintsUnderABusyCursorWhileThePageIsFetched) {
  // The server holds the page back until the window has painted while it waits: only a
  // window that stays alive during the fetch gets the page before the server gives up.
  struct Watch {
    // The server handler runs on another thread while the paint watcher runs on the GUI thread, so
    // the flags they share are atomic.
    std::atomic<bool> repaint_asked{false};
    std::atomic<bool> painted{false};
    std::atomic<bool> page_sent{false};
    // Written and read only on the GUI thread, so it needs no atomic.
    bool busy_while_painting = false;
  } watch;
  QWidget* const window = window_.data();
  const std::string media_address = server_.url("/media.mp3");
  // The handler asks the window for a repaint through the GUI thread's queue and holds the page
  // back until that repaint is seen.
  const auto hold_page_until_painted = [&watch, window, media_address](
                                           const test_support::RecordedRequest&,
                                           test_support::Exchange& exchange) {
    watch.repaint_asked = true;
    QMetaObject::invokeMethod(window, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    // At most 100 waits of 50 ms, so the page is sent after about 5 seconds even when no paint
    // ever comes.
    for (int waits = 0; waits < 100 && !watch.painted; ++waits) {
      exchange.pause(std::chrono::milliseconds(50));
    }
    // Set before the page goes out, so paints after the page has been sent are no longer taken
    // into account.
    watch.page_sent = true;
    exchange.send(Response::ok(share_page(media_address, "Alive"), "text/html"));
  };
  server_.route("/share/watched", hold_page_until_painted);
  EventWatcher painting(window, QEvent::Paint, [&watch] {
    // Only the first paint between the repaint request and the page counts; earlier or later
    // paints say nothing about the wait.
    if (!watch.repaint_asked || watch.page_sent || watch.painted) return;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // The busy cursor is the application's override cursor, so the check reads the override and
    // its shape.
    watch.busy_while_painting = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    watch.painted = true;
  });

  download(server_.url("/share/watched"));

  EXPECT_TRUE(watch.painted);
  EXPECT_TRUE(watch.busy_while_painting);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor ends with the command";
  ASSERT_EQ(answerer_.shown().size(), 1u);
  EXPECT_EQ(answerer_.shown()[0].text, QStringLiteral("Alive下载成功"));
  EXPECT_FALSE(answerer_.shown()[0].busy_cursor);
  EXPECT_TRUE(song("Alive.mp3") == media_);
}

// Closing the window ends the download wherever it stands: nothing is saved, no message is
// shown, no temporary file stays behind. The close comes through the command's own event pass
// once the page is in (a key, or the window destroyed), or through the keep-alive pass while
// the page is still awaited (the window system's close request), which gives the page up.
TEST_F(DownloadCommand, ClosingTheWindowDuringARequestSavesNothing) {
  // The outer page waits 300 ms, long enough for the 50 ms timers of the first two cases to fire
  // during the request.
  Response slow = Response::ok(share_page(server_.url("/media.mp3"), "Closed"), "text/html");
  slow.delay_before_body = std::chrono::milliseconds(300);
  server_.route("/share/slow", slow);
  Response slower = slow;
  // Three seconds, longer than the two-second limit below, so a run that waited for this page
  // would fail the timing check.
  slower.delay_before_body = std::chrono::seconds(3);
  server_.route("/share/slower", slower);
  struct Case {
    const char* name;
    const char* link;
    std::function<void(QPointer<MainWindow>&)> close;
  };
  const Case cases[] = {
      {"closed with Esc", "/share/slow",
       [](QPointer<MainWindow>& window) {
         // The timer is owned by the application, not the window, so it still fires whatever
         // happens to the window.
         QTimer::singleShot(50, qApp, [&window] { QTest::keyClick(window.data(), Qt::Key_Escape); });
       }},
      {"destroyed", "/share/slow",
       [](QPointer<MainWindow>& window) {
         // Deleting the window in the middle of the command; the QPointer it goes through turns
         // null afterwards.
         QTimer::singleShot(50, qApp, [&window] { delete window.data(); });
       }},
      {"closed by the window system while the page is awaited", "/share/slower",
       [](QPointer<MainWindow>& window) {
         // A queued call is delivered only when the command next processes events, which is while
         // it awaits the page.
         QMetaObject::invokeMethod(window.data(), [&window] { window->close(); },
                                   Qt::QueuedConnection);
       }},
  };
  // Each case needs a live window; a case that closed or destroyed the window leaves window_ null,
  // and the next one makes a new one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!window_) {
      window_ = new MainWindow;
      window_->show();
      edit_box_ = window_->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
      button_ = window_->findChild<QPushButton*>(QStringLiteral("按钮1"));
    }
    // Arranged before the click: the timers and queued calls only act once the command processes
    // events.
    c.close(window_);
    edit_box_->setText(QString::fromStdString(server_.url(c.link)));
    const auto started = std::chrono::steady_clock::now();
    button_->click();  // the window may go away inside: no mouse event of its own on the stack

    // Ending well under the three-second delay shows that closing gave up the page instead of
    // waiting for it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(songs().empty()) << "no song and no temporary file";
    EXPECT_TRUE(answerer_.shown().empty());
    // A closed window may be deleted later; delivering the pending deferred deletes makes that
    // visible before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.isNull());
  }
}

// With the length known the title shows a percentage, without it the mebibytes received, and the
// window caption comes back at the end.
TEST_F(DownloadCommand, TheTitleBarShowsTheProgressOfASlowDownload) {
  // 400'000 bytes sent in 40'000-byte pieces with 50 ms between them give ten pieces over about
  // half a second, time for several title changes.
  const std::string media = media_bytes(400'000, 5);
  struct Case {
    const char* name;
    Response::Framing framing;
    QRegularExpression progress;
  };
  const Case cases[] = {
      {"length known", Response::Framing::content_length,
       QRegularExpression(QStringLiteral("^\\d{1,3}% - by:Tolvane$"))},
      {"length unknown", Response::Framing::chunked,
       QRegularExpression(QStringLiteral("^\\d+\\.\\d MiB - by:Tolvane$"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Response slow = Response::ok(media, "audio/mpeg");
    slow.framing = c.framing;
    slow.piece_size = 40'000;
    slow.delay_per_piece = std::chrono::milliseconds(50);
    server_.route("/media/slow", slow);
    std::vector<QString> titles;
    // The watcher is scoped to one case, so each case records only its own title changes.
    const EventWatcher watcher(window_.data(), QEvent::WindowTitleChange,
                               [this, &titles] { titles.push_back(window_->windowTitle()); });

    download(serve_work("/share/slow", "Slow", "/media/slow"));

    // At least two progress titles and then the caption.
    ASSERT_GE(titles.size(), 3u) << "progress shown more than once, then the caption";
    EXPECT_EQ(titles.back(), QStringLiteral("by:Tolvane"));
    // Drops the caption, so only progress titles remain to be matched.
    titles.pop_back();
    for (const QString& title : titles)
      EXPECT_TRUE(c.progress.match(title).hasMatch()) << title.toStdString();
    // The first and last progress titles differ, so the title followed the download instead of
    // showing one fixed value.
    EXPECT_NE(titles.front(), titles.back()) << "the progress moves";
    EXPECT_TRUE(song("Slow.mp3") == media);
    std::filesystem::remove(run_directory_ / "Slow.mp3");
  }
}

// The close here comes during the media download instead of the page, from the window system's
// side of the window.
TEST_F(DownloadCommand, ClosingTheWindowDuringTheMediaDownloadEndsItAndLeavesNoFile) {
  // The QWindow handle receives the close event as the window system would send it.
  QWindow* const handle = window_->windowHandle();
  std::atomic<bool> sent_whole{false};
  // A long song that arrives slowly; once part of it is out, the window manager asks the
  // window to close, as on a click of the close box or Alt+F4.
  server_.route("/media/long", [handle, &sent_whole](const test_support::RecordedRequest&,
                                                     test_support::Exchange& exchange) {
    // 50 pieces of 2'000 bytes, declared as a 100'000-byte length, with 100 ms between pieces,
    // about 5 seconds in total.
    const std::size_t pieces = 50;
    const std::string piece(2'000, 'x');
    exchange.write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
                   std::to_string(pieces * piece.size()) + "\r\n\r\n");
    for (std::size_t sent = 0; sent < pieces; ++sent) {
      // The close is posted after five pieces, once part of the song is out.
      if (sent == 5) QCoreApplication::postEvent(handle, new QCloseEvent);
      // A failed write or pause means the client went away, which ends the handler without marking
      // the song as sent whole.
      if (!exchange.write(piece) || !exchange.pause(std::chrono::milliseconds(100))) return;
    }
    // Only reached when all 50 pieces went out, which the test expects never to happen.
    sent_whole = true;
  });

  download(serve_work("/share/long", "Long", "/media/long"));

  EXPECT_FALSE(sent_whole) << "the download stopped";
  EXPECT_TRUE(songs().empty()) << "neither the song nor a temporary file";
  EXPECT_TRUE(answerer_.shown().empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window_.isNull());
}

// When the run directory cannot be written, the song goes to the Music folder under the home
// directory set here, and the message gives its full path.
TEST_F(DownloadCommand, ARunDirectoryItMayNotWriteSendsTheSongToTheMusicFolder) {
  const TemporaryDirectory home;
  const ScopedEnvironment home_variable("HOME", home.path().string());
  // XDG_CONFIG_HOME points into the temporary home too, so the folder lookup reads no settings
  // from outside it.
  const ScopedEnvironment config_variable("XDG_CONFIG_HOME", (home.path() / ".config").string());
  const std::string link = serve_work("/share/elsewhere", "Elsewhere");
  // Every write permission on the run directory is removed; the download below runs as an
  // unprivileged user, for whom the permissions apply.
  std::filesystem::permissions(run_directory_,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  {
    // The user exists only in this block, so the cleanup below runs with the test's own rights.
    const UnprivilegedUser user(home.path());
    ASSERT_TRUE(user.ready());
    download(link);
  }
  // Owner write comes back so TearDown can remove entries from the run directory again.
  std::filesystem::permissions(run_directory_, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  const std::filesystem::path saved = home.path() / "Music" / "Elsewhere.mp3";
  EXPECT_TRUE(read_file(saved) == media_) << "the music folder is made when missing";
  EXPECT_TRUE(songs().empty());
  EXPECT_EQ(answerer_.texts(),
            std::vector<QString>{QStringLiteral("Elsewhere下载成功\n已保存到：") +
                                 QString::fromStdString(saved.string())});
}

// A pasted share message with words before and after the link still leads to the work.
TEST_F(DownloadCommand, ASharedMessageWithWordsAroundTheLinkSavesTheSong) {
  const std::string link = serve_work("/share/pasted", "Pasted");
  download(QStringLiteral("  快来听我唱的《Pasted》") + QString::fromStdString(link) +
           QStringLiteral("（来自@全民K歌） "));

  EXPECT_EQ(songs(), std::vector<std::string>{"Pasted.mp3"});
  EXPECT_EQ(answerer_.texts(), std::vector<QString>{QStringLiteral("Pasted下载成功")});
  ASSERT_GE(server_.request_count(), 1u);
  // The first request goes to exactly the share path, so none of the surrounding words reach the
  // request.
  EXPECT_EQ(server_.requests()[0].target, "/share/pasted");
}

// The command itself, saving into a directory of the test's own, with the message it returns.
class SaveSong : public testing::Test {
 protected:
  // Every SaveSong test saves from the same work: a 300'000-byte song titled "Song", sent in
  // pieces of 50'000 bytes.
  void SetUp() override {
    media_ = media_bytes(300'000, 3);
    Response media = Response::ok(media_, "audio/mpeg");
    // Pieces of 50'000 bytes let the progress and comparison tests see the download arrive in
    // several parts.
    media.piece_size = 50'000;
    server_.route("/media.mp3", media);
    server_.route("/share",
                  Response::ok(share_page(server_.url("/media.mp3"), "Song"), "text/html"));
  }

  Text download(const MediaProgress& progress = {}) {
    return download_into(directory_.path().string(), progress).message;
  }
  DownloadOutcome download_into(const std::string& directory, const MediaProgress& progress = {}) {
    // The run directory is marked writable and no Music or home folder is given, so the song can
    // only go to `directory`.
    return download_command(server_.url("/share"),
                            {.save_folder_places = {.run_directory = directory,
                                                    .run_directory_writable = true,
                                                    .music_folder = {},
                                                    .home_folder = {}},
                             .progress = progress});
  }
  // Serves `media_path` as the work's media.
  void serve_media_at(const std::string& media_path) {
    // Replaces the share page route, so the next download uses the new media address.
    server_.route("/share", Response::ok(share_page(server_.url(media_path), "Song"), "text/html"));
  }
  std::string saved_path() const { return (directory_.path() / "Song.mp3").string(); }
  // The message of a write refused as a full disk refuses it (EFBIG).
  Text write_failure() const {
    // Built the way the command builds it: the prefix in GBK, the path recoded from UTF-8, then
    // the system's words for EFBIG.
    return join_text(gbk_literal(u8"歌曲保存失败："), utf8_to_text(saved_path()), "\n",
                     system_error_words(EFBIG));
  }

  TestServer server_;
  TemporaryDirectory directory_;
  std::string media_;
};

TEST_F(SaveSong, ADirectoryWhoseNameIsNotUtf8IsWrittenAsTheSystemNamesIt) {
  // The two bytes added to the folder name are not valid UTF-8, so the name can only be used as
  // raw bytes.
  const std::string directory = directory_.path().string() + "/songs-\xFF\xFE";
  ASSERT_TRUE(std::filesystem::create_directory(directory));
  const DownloadOutcome outcome = download_into(directory);
  EXPECT_TRUE(outcome.saved);
  EXPECT_EQ(outcome.message, "Song" + gbk_literal(u8"下载成功"));
  // The saved path keeps the folder name's bytes unchanged.
  EXPECT_EQ(outcome.saved_path, directory + "/Song.mp3");
  EXPECT_TRUE(read_file(directory + "/Song.mp3") == media_);
}

TEST_F(SaveSong, TheMediaGoesToDiskWithProgressAndTheTotal) {
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  // The callback returns true after each report, so it never stops the download.
  const Text message = download([&reports](std::int64_t received, std::int64_t total) {
    reports.emplace_back(received, total);
    return true;
  });
  EXPECT_EQ(message, "Song" + gbk_literal(u8"下载成功"));
  EXPECT_TRUE(read_file(saved_path()) == media_);
  ASSERT_FALSE(reports.empty());
  const std::pair<std::int64_t, std::int64_t> whole(300'000, 300'000);
  // The last report has the whole 300'000 bytes as both the received and the total count.
  EXPECT_EQ(reports.back(), whole);
}

// Whatever stops the media, the song saved earlier stays as it was and nothing else is left.
TEST_F(SaveSong, AnUnfinishedDownloadReplacesNothing) {
  // Short retries and arrival limits let the stall and trickle cases fail within about a second
  // each.
  const test_support::ShortRetryDelays retry_soon;
  // A stall is 500 ms without data; a trickle is less than 1024 bytes in 1000 ms.
  const test_support::ShortArrivalLimits limits({.stall = std::chrono::milliseconds(500),
                                                 .trickle_window = std::chrono::milliseconds(1000),
                                                 .trickle_bytes = 1024});
  // The header promises 100'000 bytes, which neither route below ever sends.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
  server_.route("/stalled",
                [&head](const test_support::RecordedRequest&, test_support::Exchange& exchange) {
                  exchange.write(head + "ID3");
                  // Sends "ID3" after the header and then sends nothing more, which runs into the
                  // 500 ms stall limit.
                  exchange.stall();
                });
  server_.route("/trickle",
                [&head](const test_support::RecordedRequest&, test_support::Exchange& exchange) {
                  exchange.write(head);
                  // Three bytes every 50 ms come to about 60 bytes a second, far below the 1024
                  // bytes per second the trickle limit asks for.
                  while (exchange.write("ID3") && exchange.pause(std::chrono::milliseconds(50))) {
                  }
                });
  struct Case {
    const char* name;
    std::string media_path;
    MediaProgress progress;
    std::u8string why;
  };
  // The third case stops through the progress callback, which returns false once a report reaches
  // 100'000 bytes.
  const Case cases[] = {
      {"stall", "/stalled", {}, u8"0.5 秒没有收到数据"},
      {"trickle", "/trickle", {}, u8"1 秒内收到不足 1 KiB"},
      {"stopped by progress", "/media.mp3",
       [](std::int64_t received, std::int64_t) { return received < 100'000; }, u8"下载已停止"},
  };
  write_test_file(saved_path(), "the earlier song");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serve_media_at(c.media_path);
    // The reason text is in UTF-8 and recoded to GBK together with the fixed first line.
    EXPECT_EQ(download(c.progress), gbk_literal(u8"歌曲下载失败。\n" + c.why));
    EXPECT_EQ(read_file(saved_path()), "the earlier song");
    // Only the earlier song is left in the directory, not even a temporary file.
    EXPECT_EQ(directory_.entries(), std::vector<std::string>{"Song.mp3"});
  }
}

TEST_F(SaveSong, AFullDiskSaysWhereAndKeepsTheEarlierSong) {
  write_test_file(saved_path(), "the earlier song");
  {
    // 100'000 bytes is a third of the 300'000-byte song, so the write fails partway.
    const FileSizeLimit limit(100'000);
    EXPECT_EQ(download(), write_failure());
  }
  EXPECT_EQ(read_file(saved_path()), "the earlier song");
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"Song.mp3"});
}

// Another program saves under the chosen name between the choice and the rename: its file
// is never replaced. A different recording sends the song to the next name; the same one is
// kept as it is.
TEST_F(SaveSong, ANameTakenJustBeforeTheRenameIsNeverReplaced) {
  // The next name after "Song.mp3", where a different recording has to go.
  const std::string beside = (directory_.path() / "Song (2).mp3").string();
  struct Case {
    const char* name;
    std::string saved_meanwhile;
    std::vector<std::string> entries;
    std::string beside_content;
  };
  // A different recording written in the meantime sends the song beside it; the same recording
  // leaves only that one file.
  const Case cases[] = {
      {"a different recording", "saved by another program", {"Song (2).mp3", "Song.mp3"}, media_},
      {"the same recording", media_, {"Song.mp3"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int choices = 0;
    // The first call plays the other program, writing under the chosen name and returning it;
    // later calls return the next name.
    const FinalTarget racing = [&](const std::string&) {
      if (++choices > 1) return beside;
      write_test_file(saved_path(), c.saved_meanwhile);
      return saved_path();
    };
    // The song's first target is always the plain name, whatever title is asked for.
    const SongTarget target = [&](std::string_view) { return saved_path(); };
    // Both cases count as saved, whether the song went to the next name or the file found in its
    // place already held it.
    EXPECT_EQ(save_media(server_.url("/media.mp3"), target, {}, racing), SaveOutcome::saved);
    EXPECT_TRUE(read_file(saved_path()) == c.saved_meanwhile);
    EXPECT_EQ(directory_.entries(), c.entries);
    if (!c.beside_content.empty()) {
      EXPECT_TRUE(read_file(beside) == c.beside_content);
    }
    std::filesystem::remove(saved_path());
    std::filesystem::remove(beside);
  }
}

// The same recording, kept read-only by its owner: it is there already, so saving it again
// succeeds without touching it.
TEST_F(SaveSong, AReadOnlyCopyOfTheSameRecordingIsLeftAsItIs) {
  // The saved copy already holds exactly the served bytes.
  write_test_file(saved_path(), media_);
  struct stat before {};
  ASSERT_EQ(stat(saved_path().c_str(), &before), 0);
  // Read permission only, for owner, group and others, so no one without extra rights can write
  // the file.
  std::filesystem::permissions(saved_path(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  {
    // An unprivileged user is bound by the read-only mode, so success here cannot come from rights
    // that ignore permissions.
    const UnprivilegedUser user(directory_.path());
    ASSERT_TRUE(user.ready());
    EXPECT_EQ(download(), "Song" + gbk_literal(u8"下载成功"));
  }
  struct stat after {};
  ASSERT_EQ(stat(saved_path().c_str(), &after), 0);
  // Comparing inode numbers shows the file was not replaced, even by identical bytes.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a replacement";
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"Song.mp3"});
}

// The download is followed against the saved song as it arrives; wherever the two part, the
// new recording is saved whole beside the old one, which stays as it was.
TEST_F(SaveSong, ASavedSongThatDiffersAnywhereGetsTheNewOneBesideIt) {
  // Each case differs from the served song in one place: the first byte, the last byte, a shorter
  // length or a longer one.
  std::string first_byte_differs = media_;
  first_byte_differs[0] ^= 1;
  std::string last_byte_differs = media_;
  last_byte_differs.back() ^= 1;
  struct Case {
    const char* name;
    std::string saved;
  };
  // 125'000 falls in the middle of the third 50'000-byte piece, so the old song ends where no
  // piece does.
  const Case cases[] = {
      {"the first byte differs", first_byte_differs},
      {"the last byte differs", last_byte_differs},
      {"it stops in the middle of a piece", media_.substr(0, 125'000)},
      {"it goes on past the end", media_ + "and more"},
  };
  // Every case expects the new song here, whole, beside the untouched old one.
  const std::string beside = (directory_.path() / "Song (2).mp3").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_test_file(saved_path(), c.saved);
    EXPECT_EQ(download(), join_text("Song" + gbk_literal(u8"下载成功\n已保存为："),
                                    Text("Song (2).mp3")));
    EXPECT_TRUE(read_file(beside) == media_);
    EXPECT_TRUE(read_file(saved_path()) == c.saved);
    EXPECT_EQ(directory_.entries(), (std::vector<std::string>{"Song (2).mp3", "Song.mp3"}));
    // Removing the numbered copy means the next case starts again from the plain name alone.
    std::filesystem::remove(beside);
  }
}

}  // namespace
