// Share links that come to the window without typing: from the clipboard when the window
// gets the focus with an empty edit box, and dropped on the window. Either only fills the
// box; nothing downloads before "下载歌曲" is pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <string>

#include "app/command/places/run_directory.h"
#include "app/qt/main_window.h"
#include "tests/app/message_box_answerer.h"
#include "tests/support/test_server.h"
#include "text/text_encoding.h"

namespace {

using test_support::Response;
using test_support::TestServer;

// The share message puts the link between words, and share_link is the part the window is expected
// to take out of it, ending at the space before the trailing words.
const QString share_message =
    QStringLiteral("【全民K歌】山间的歌声 https://kg.example/s?id=7&x=1 快来听");
const QString share_link = QStringLiteral("https://kg.example/s?id=7&x=1");

// Serves a work titled `title` at "/share/<name>", its media at "/<name>.mp3"; its link.
QString serve_work(TestServer& server, const std::string& name, const std::string& title) {
  // For name "offered" this serves "/offered.mp3" with a small body and "/share/offered" as a page
  // that carries the title in the play_name div and the media address as playurl, next to a vkey
  // and an empty playurl_video.
  server.route("/" + name + ".mp3", Response::ok("ID3 song " + name, "audio/mpeg"));
  server.route(
      "/share/" + name,
      Response::ok("<div class=\"play_name\">" + title + "</div>{\"vkey\":\"1\",\"playurl\":\"" +
                       server.url("/" + name + ".mp3") + "\",\"playurl_video\":\"\"}",
                   "text/html"));
  return QString::fromStdString(server.url("/share/" + name));
}

// Each test starts with a new, shown and active MainWindow and an empty clipboard. The clipboard
// is emptied again afterwards, so text from one test can't be offered in the next.
class WindowLinks : public testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::clipboard()->clear();
    window_ = new MainWindow;
    window_->show();
    edit_box_ = window_->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    button_ = window_->findChild<QPushButton*>(QStringLiteral("按钮1"));
    ASSERT_TRUE(edit_box_ && button_);
    // The window is active before the test begins, so the first leave_and_come_back is a real
    // return of the focus.
    activate(window_);
  }
  void TearDown() override {
    // Both windows are QPointers: one a test already destroyed, or an other window never made,
    // gives a null pointer, and deleting null does nothing.
    delete window_.data();
    delete other_window_.data();
    QGuiApplication::clipboard()->clear();
  }

  static void activate(QWidget* window) {
    window->activateWindow();
    // ASSERT in a void helper ends only the helper. The test goes on, but the failure is recorded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  // The user goes to another window and comes back.
  void leave_and_come_back() {
    // The other window is made once and reused for every return in a test.
    if (!other_window_) other_window_ = new QWidget;
    other_window_->show();
    // Activating the other window first makes the activation of window_ a new one. Activating
    // window_ while it is already active would not bring the focus back.
    activate(other_window_);
    activate(window_);
  }

  // Drags `data` over the window's point `at` and drops it there as the window system does;
  // returns whether the window took the drag.
  bool drop(QMimeData* data, QPoint at) {
    // The events go to the QWindow handle, not to a widget. Qt then finds the widget under `at`
    // itself, as for a drag from the window system, so the whole window is tested and not a single
    // child.
    QWindow* target = window_->windowHandle();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A refused enter is followed by a leave, as with a real drag that is not taken, and no drop
    // is sent.
    if (!enter.isAccepted()) {
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(target, &leave);
      return false;
    }
    QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
  }

  void expect_offered(const QString& link) {
    EXPECT_EQ(edit_box_->text(), link);
    // The whole link is selected, so the first key typed replaces it; the box also holds the
    // focus.
    EXPECT_EQ(edit_box_->selectedText(), link) << "typing replaces it";
    EXPECT_EQ(QApplication::focusWidget(), edit_box_);
  }

  QPointer<MainWindow> window_;
  QPointer<QWidget> other_window_;
  QLineEdit* edit_box_ = nullptr;
  QPushButton* button_ = nullptr;
};

TEST_F(WindowLinks, TheFocusBringsTheClipboardsLinkIntoTheEmptyBoxSelected) {
  struct Case {
    const char* name;
    QString clipboard;
    QString offered;
  };
  // A link is taken out of the words around it and loses its line end. Words with no link, and a
  // link of another scheme such as ftp, leave the box empty.
  const Case cases[] = {
      {"a share message", share_message, share_link},
      {"a link with a line end", share_link + QStringLiteral("\n"), share_link},
      {"words without a link", QStringLiteral("山间的歌声"), QString()},
      {"another scheme", QStringLiteral("ftp://kg.example/s"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box is emptied before each case, because only an empty box takes the clipboard's link.
    edit_box_->clear();
    QGuiApplication::clipboard()->setText(c.clipboard);
    leave_and_come_back();
    EXPECT_EQ(edit_box_->text(), c.offered);
    if (!c.offered.isEmpty()) expect_offered(c.offered);
  }

  QGuiApplication::clipboard()->setText(share_message);
  // The focus is left on the button, so the offer must move it back to the edit box. Typing "x"
  // then shows that the selection is replaced.
  button_->setFocus();
  edit_box_->clear();
  leave_and_come_back();
  expect_offered(share_link);
  QTest::keyClicks(edit_box_, "x");
  EXPECT_EQ(edit_box_->text(), QStringLiteral("x")) << "typing replaced the offered link";
}

TEST_F(WindowLinks, AnEditBoxWithTextIsLeftAsItIs) {
  edit_box_->setText(QStringLiteral("typed"));
  QGuiApplication::clipboard()->setText(share_link);
  leave_and_come_back();
  EXPECT_EQ(edit_box_->text(), QStringLiteral("typed"));
}

TEST_F(WindowLinks, OnlyAPressOfTheButtonDownloadsAndASavedLinkIsNotOfferedAgain) {
  TestServer server;
  const QString link = serve_work(server, "offered", "Offered");
  const std::filesystem::path song = text_to_utf8(run_directory()) + "/Offered.mp3";
  const MessageBoxAnswerer answerer;
  QGuiApplication::clipboard()->setText(QStringLiteral("听听 ") + link);
  leave_and_come_back();
  expect_offered(link);
  // No request reached the server: the offer only filled the box.
  EXPECT_EQ(server.request_count(), 0u) << "offered, not downloaded";

  QTest::mouseClick(button_, Qt::LeftButton);
  EXPECT_TRUE(std::filesystem::exists(song));
  std::filesystem::remove(song);
  ASSERT_EQ(answerer.shown().size(), 1u);
  EXPECT_TRUE(edit_box_->text().isEmpty());
  leave_and_come_back();
  // The same link is still on the clipboard, yet it is not offered, because the window saved it. A
  // different link on the clipboard is offered again.
  EXPECT_TRUE(edit_box_->text().isEmpty()) << "the window saved this link already";

  QGuiApplication::clipboard()->setText(share_link);
  leave_and_come_back();
  EXPECT_EQ(edit_box_->text(), share_link) << "another link";
}

TEST_F(WindowLinks, ATextOrALinkDroppedAnywhereOnTheWindowFillsTheBox) {
  struct Case {
    const char* name;
    QString text;
    QList<QUrl> urls;
    QPoint at;
    QString filled;
  };
  // These points, in window coordinates, are meant to fall on the label, the edit box and the
  // button. If the widgets move, a case may no longer test what its name says.
  const QPoint on_label(20, 12);
  const QPoint on_edit_box(100, 50);
  const QPoint on_button(180, 100);
  const Case cases[] = {
      {"a share message on the label", share_message, {}, on_label, share_link},
      {"a share message on the edit box", share_message, {}, on_edit_box, share_link},
      {"a browser's link on the button", QString(), {QUrl(share_link)}, on_button, share_link},
      {"two share messages",
       share_message + QStringLiteral("\n") + share_message.toUpper(),
       {},
       on_label,
       share_link + QStringLiteral(" ") + share_link.toUpper()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Unlike the focus offer, a drop replaces text already in the box.
    edit_box_->setText(QStringLiteral("typed before"));
    QMimeData data;
    // A null text is left unset, so the URL-only case carries a URL and no text.
    if (!c.text.isNull()) data.setText(c.text);
    if (!c.urls.isEmpty()) data.setUrls(c.urls);
    EXPECT_TRUE(drop(&data, c.at));
    expect_offered(c.filled);
  }
}

TEST_F(WindowLinks, ADragWithoutALinkIsRefused) {
  edit_box_->setText(QStringLiteral("typed before"));
  QMimeData words;
  words.setText(QStringLiteral("山间的歌声"));
  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/song.mp3"))});
  // Plain words and a local file's URL are both refused at the enter, and the box keeps its text.
  for (QMimeData* data : {&words, &file}) {
    EXPECT_FALSE(drop(data, QPoint(100, 50)));
    EXPECT_EQ(edit_box_->text(), QStringLiteral("typed before"));
  }
}

// Several share links or messages in the box are saved side by side, and one box tells what
// was saved and what failed, and why.
TEST_F(WindowLinks, SeveralLinksAreSavedTogetherAndToldInOneBox) {
  TestServer server;
  const auto serve = [&server](const std::string& name) {
    return serve_work(server, name, "Batch " + name);
  };
  // This link answers 404. The box lists it under 失败 with the reason and the server's status.
  server.route("/share/gone", Response::status(404, "Not Found"));
  const QString gone = QString::fromStdString(server.url("/share/gone"));
  const std::string folder = text_to_utf8(run_directory());
  const MessageBoxAnswerer answerer;
  // The links sit among other words in the order one, gone, two, which gives the count of 3 with 2
  // saved and 1 failed.
  edit_box_->setText(QStringLiteral("听听 ") + serve("one") + QStringLiteral(" 和 ") + gone +
                     QStringLiteral(" ") + serve("two"));
  QTest::mouseClick(button_, Qt::LeftButton);

  for (const char* name : {"one", "two"}) {
    const std::filesystem::path song = folder + "/Batch " + name + ".mp3";
    EXPECT_TRUE(std::filesystem::exists(song)) << song;
    std::filesystem::remove(song);
  }
  ASSERT_EQ(answerer.shown().size(), 1u);
  EXPECT_EQ(answerer.shown()[0].text,
            QStringLiteral("3 首：2 首已保存，1 首失败\n已保存：\nBatch one.mp3\nBatch two.mp3\n"
                           "失败：\n") +
                gone + QStringLiteral("：分享链接不正确，或者作品已删除。 服务器返回 404"));
  QStringList buttons = answerer.shown()[0].button_texts;
  // The buttons are sorted, so the check does not depend on the order in which they are laid out.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("打开文件夹"), QStringLiteral("确定")}));
  EXPECT_TRUE(edit_box_->text().isEmpty());
  // After the batch the title is back to the plain caption.
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("by:Tolvane"));
}

// The record of saved songs outlives the window: a song saved by an earlier run and still
// there is not offered again.
TEST_F(WindowLinks, ALinkSavedByAnEarlierRunIsNotOffered) {
  TestServer server;
  const QString link = serve_work(server, "recorded", "Recorded");
  const std::filesystem::path song = text_to_utf8(run_directory()) + "/Recorded.mp3";
  {
    const MessageBoxAnswerer answerer;
    edit_box_->setText(link);
    QTest::mouseClick(button_, Qt::LeftButton);
    ASSERT_TRUE(std::filesystem::exists(song));
  }
  delete window_.data();
  // A new window reads the record of saved songs, which outlives the window that made it.
  window_ = new MainWindow;
  window_->show();
  edit_box_ = window_->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
  QGuiApplication::clipboard()->setText(link);
  leave_and_come_back();
  EXPECT_TRUE(edit_box_->text().isEmpty()) << "saved by the earlier window";

  // With the file removed, the record no longer holds the link back, so whether a link is offered
  // again depends on its file still being there.
  std::filesystem::remove(song);
  leave_and_come_back();
  EXPECT_EQ(edit_box_->text(), link) << "its file is gone: offered again";
}

}  // namespace
