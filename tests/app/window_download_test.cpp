// What the window adds to the download command (whose rules have tests of their own): a
// press of "下载歌曲" runs it and ends in a box, the window stays alive and shows the progress
// meanwhile, closing it stops the download, and its services name the folders. Real widgets,
// a local HTTP server, the songs written to this test's own run directory, the boxes answered.
#include <gtest/gtest.h>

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
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/command/places/run_directory.h"
#include "app/qt/main_window.h"
#include "platform/com/com_init.h"
#include "platform/com/dispatch.h"
#include "platform/inet/media_client.h"
#include "platform/winhttp/winhttp.h"
#include "tests/app/message_box_answerer.h"
#include "tests/app/sample_work.h"
#include "tests/app/scoped_environment.h"
#include "tests/app/test_text.h"
#include "tests/app/unprivileged_user.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_server.h"
#include "text/literal.h"
#include "text/text_encoding.h"

namespace {

using test_support::media_bytes;
using test_support::Response;
using test_support::share_page;
using test_support::TestServer;

const QString rejected_link = QStringLiteral("分享链接不正确，或者作品已删除。");

// Calls `seen` for each event of `type` that reaches `target`, while it lives.
class EventWatcher : public QObject {
 public:
  EventWatcher(QObject* target, QEvent::Type type, std::function<void()> seen)
      : type_(type), seen_(std::move(seen)) {
    target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) seen_();
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> seen_;
};

class WindowDownload : public testing::Test {
 protected:
  void SetUp() override {
    initialisations_ = com_initialization_count();
    run_directory_ = text_to_utf8(run_directory());
    // The test runs from its own temporary copy, see relocated_main.cpp.
    ASSERT_NE(run_directory_.string().find("songsaver-run-"), std::string::npos);
    window_ = new MainWindow;
    window_->show();
    edit_box_ = window_->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    button_ = window_->findChild<QPushButton*>(QStringLiteral("按钮1"));
    ASSERT_TRUE(edit_box_ && button_);
    media_ = media_bytes(70'000, 7);
    server_.route("/media.mp3", Response::ok(media_, "audio/mpeg"));
  }
  void TearDown() override {
    delete window_.data();
    for (const std::string& name : songs()) std::filesystem::remove_all(run_directory_ / name);
    // Every run gave back what it took; only the media client's one handle stays.
    EXPECT_EQ(winhttp_open_handle_count(), 0);
    EXPECT_EQ(live_object_count(), 0);
    EXPECT_EQ(com_initialization_count(), initialisations_);
    EXPECT_LE(media_client_handle_count(), 1);
  }

  // Types `link` into the edit box and clicks "下载歌曲"; returns when the command is done.
  void download(const QString& link) {
    edit_box_->setText(link);
    QTest::mouseClick(button_, Qt::LeftButton);
  }
  void download(const std::string& link) { download(QString::fromStdString(link)); }

  // Serves a share page for a work and returns its link.
  std::string serve_work(const std::string& path, const std::string& title,
                         const std::string& media_path = "/media.mp3") {
    server_.route(path, Response::ok(share_page(server_.url(media_path), title), "text/html"));
    return server_.url(path);
  }

  // What the run directory holds besides the test program, sorted.
  std::vector<std::string> songs() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(run_directory_)) {
      const std::string name = entry.path().filename().string();
      if (name != "app_test") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string song(const std::string& utf8_name) const {
    return read_file(run_directory_ / utf8_name);
  }

  std::filesystem::path run_directory_;
  TestServer server_;
  MessageBoxAnswerer answerer_;
  QPointer<MainWindow> window_;
  QLineEdit* edit_box_ = nullptr;
  QPushButton* button_ = nullptr;
  std::string media_;
  int initialisations_ = 0;
};

// A press ends in a box that says what the command returned (the caption "信息："), shown
// without the busy cursor, and leaves the edit box empty for the next link.
TEST_F(WindowDownload, APressEndsInABoxAndAnEmptyEditBox) {
  server_.route("/deleted", Response::ok("<html><body>work deleted</body></html>", "text/html"));
  struct Case {
    const char* name;
    std::string link;
    QString message;
    std::vector<std::string> songs;
  };
  const Case cases[] = {
      {"saved", serve_work("/share/abc", gbk_literal(u8"我的歌")),
       QStringLiteral("我的歌下载成功"), {utf8(u8"我的歌.mp3")}},
      {"rejected", server_.url("/deleted"), rejected_link, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = answerer_.shown().size();
    download(c.link);
    ASSERT_EQ(answerer_.shown().size(), before + 1);
    const ShownMessageBox& box = answerer_.shown().back();
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.caption, QStringLiteral("信息："));
    EXPECT_FALSE(box.busy_cursor);
    EXPECT_TRUE(edit_box_->text().isEmpty());
    EXPECT_EQ(songs(), c.songs);
    for (const std::string& name : c.songs) {
      EXPECT_TRUE(song(name) == media_);
      std::filesystem::remove(run_directory_ / name);
    }
  }
}

TEST_F(WindowDownload, AClickDuringASlowRequestRunsANestedDownloadFirst) {
  Response slow = Response::ok(share_page(server_.url("/media.mp3"), "Outer"), "text/html");
  slow.delay_before_body = std::chrono::milliseconds(300);
  server_.route("/share/outer", slow);
  const std::string inner_link = serve_work("/share/inner", "Inner");
  QTimer::singleShot(50, button_, [this, inner_link] {
    edit_box_->setText(QString::fromStdString(inner_link));
    QTest::mouseClick(button_, Qt::LeftButton);
  });

  download(server_.url("/share/outer"));

  EXPECT_EQ(answerer_.texts(), (std::vector<QString>{QStringLiteral("Inner下载成功"),
                                                     QStringLiteral("Outer下载成功")}));
  for (const ShownMessageBox& box : answerer_.shown()) {
    EXPECT_FALSE(box.busy_cursor) << "not even while the outer run is still busy";
  }
  EXPECT_EQ(songs(), (std::vector<std::string>{"Inner.mp3", "Outer.mp3"}));
  std::vector<std::string> paths;
  for (const auto& request : server_.requests()) paths.push_back(request.path);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/share/outer", "/share/inner", "/media.mp3", "/media.mp3"}));
  EXPECT_TRUE(edit_box_->text().isEmpty());
}

TEST_F(WindowDownload, TheWindowRepaintsUnderABusyCursorWhileThePageIsFetched) {
  // The server holds the page back until the window has painted while it waits: only a
  // window that stays alive during the fetch gets the page before the server gives up.
  struct Watch {
    std::atomic<bool> repaint_asked{false};
    std::atomic<bool> painted{false};
    std::atomic<bool> page_sent{false};
    bool busy_while_painting = false;
  } watch;
  QWidget* const window = window_.data();
  const std::string media_address = server_.url("/media.mp3");
  const auto hold_page_until_painted = [&watch, window, media_address](
                                           const test_support::RecordedRequest&,
                                           test_support::Exchange& exchange) {
    watch.repaint_asked = true;
    QMetaObject::invokeMethod(window, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    for (int waits = 0; waits < 100 && !watch.painted; ++waits) {
      exchange.pause(std::chrono::milliseconds(50));
    }
    watch.page_sent = true;
    exchange.send(Response::ok(share_page(media_address, "Alive"), "text/html"));
  };
  server_.route("/share/watched", hold_page_until_painted);
  EventWatcher painting(window, QEvent::Paint, [&watch] {
    if (!watch.repaint_asked || watch.page_sent || watch.painted) return;
    const QCursor* cursor = QGuiApplication::overrideCursor();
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
TEST_F(WindowDownload, ClosingTheWindowDuringARequestSavesNothing) {
  Response slow = Response::ok(share_page(server_.url("/media.mp3"), "Closed"), "text/html");
  slow.delay_before_body = std::chrono::milliseconds(300);
  server_.route("/share/slow", slow);
  Response slower = slow;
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
         QTimer::singleShot(50, qApp, [&window] { QTest::keyClick(window.data(), Qt::Key_Escape); });
       }},
      {"destroyed", "/share/slow",
       [](QPointer<MainWindow>& window) {
         QTimer::singleShot(50, qApp, [&window] { delete window.data(); });
       }},
      {"closed by the window system while the page is awaited", "/share/slower",
       [](QPointer<MainWindow>& window) {
         QMetaObject::invokeMethod(window.data(), [&window] { window->close(); },
                                   Qt::QueuedConnection);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!window_) {
      window_ = new MainWindow;
      window_->show();
      edit_box_ = window_->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
      button_ = window_->findChild<QPushButton*>(QStringLiteral("按钮1"));
    }
    c.close(window_);
    edit_box_->setText(QString::fromStdString(server_.url(c.link)));
    const auto started = std::chrono::steady_clock::now();
    button_->click();  // the window may go away inside: no mouse event of its own on the stack

    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(songs().empty()) << "no song and no temporary file";
    EXPECT_TRUE(answerer_.shown().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window_.isNull());
  }
}

TEST_F(WindowDownload, TheTitleBarShowsTheProgressOfASlowDownload) {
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
    const EventWatcher watcher(window_.data(), QEvent::WindowTitleChange,
                               [this, &titles] { titles.push_back(window_->windowTitle()); });

    download(serve_work("/share/slow", "Slow", "/media/slow"));

    ASSERT_GE(titles.size(), 3u) << "progress shown more than once, then the caption";
    EXPECT_EQ(titles.back(), QStringLiteral("by:Tolvane"));
    titles.pop_back();
    for (const QString& title : titles)
      EXPECT_TRUE(c.progress.match(title).hasMatch()) << title.toStdString();
    EXPECT_NE(titles.front(), titles.back()) << "the progress moves";
    EXPECT_TRUE(song("Slow.mp3") == media);
    std::filesystem::remove(run_directory_ / "Slow.mp3");
  }
}

TEST_F(WindowDownload, ClosingTheWindowDuringTheMediaDownloadEndsItAndLeavesNoFile) {
  QWindow* const handle = window_->windowHandle();
  std::atomic<bool> sent_whole{false};
  // A long song that arrives slowly; once part of it is out, the window manager asks the
  // window to close, as on a click of the close box or Alt+F4.
  server_.route("/media/long", [handle, &sent_whole](const test_support::RecordedRequest&,
                                                     test_support::Exchange& exchange) {
    const std::size_t pieces = 50;
    const std::string piece(2'000, 'x');
    exchange.write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
                   std::to_string(pieces * piece.size()) + "\r\n\r\n");
    for (std::size_t sent = 0; sent < pieces; ++sent) {
      if (sent == 5) QCoreApplication::postEvent(handle, new QCloseEvent);
      if (!exchange.write(piece) || !exchange.pause(std::chrono::milliseconds(100))) return;
    }
    sent_whole = true;
  });

  download(serve_work("/share/long", "Long", "/media/long"));

  EXPECT_FALSE(sent_whole) << "the download stopped";
  EXPECT_TRUE(songs().empty()) << "neither the song nor a temporary file";
  EXPECT_TRUE(answerer_.shown().empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window_.isNull());
}

TEST_F(WindowDownload, ARunDirectoryItMayNotWriteSendsTheSongToTheMusicFolder) {
  const TemporaryDirectory home;
  const ScopedEnvironment home_variable("HOME", home.path().string());
  const ScopedEnvironment config_variable("XDG_CONFIG_HOME", (home.path() / ".config").string());
  const std::string link = serve_work("/share/elsewhere", "Elsewhere");
  std::filesystem::permissions(run_directory_,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  {
    const UnprivilegedUser user(home.path());
    ASSERT_TRUE(user.ready());
    download(link);
  }
  std::filesystem::permissions(run_directory_, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  const std::filesystem::path saved = home.path() / "Music" / "Elsewhere.mp3";
  EXPECT_TRUE(read_file(saved) == media_) << "the music folder is made when missing";
  EXPECT_TRUE(songs().empty());
  EXPECT_EQ(answerer_.texts(),
            std::vector<QString>{QStringLiteral("Elsewhere下载成功\n已保存到：") +
                                 QString::fromStdString(saved.string())});
}

}  // namespace
