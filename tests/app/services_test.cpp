// The services the Qt shell gives the download command: text for Qt, handling events and the
// message box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <string>

#include "app/qt/message_box.h"
#include "app/qt/process_events.h"
#include "app/qt/qt_text.h"
#include "tests/app/message_box_answerer.h"
#include "tests/app/test_text.h"
#include "tests/support/temporary_directory.h"
#include "text/literal.h"

namespace {

TEST(SystemText, CharactersSurviveTheTripToQtAndToUtf8) {
  struct Case {
    const char* name;
    std::u8string_view text;
  };
  const Case cases[] = {
      {"ascii", u8"http://127.0.0.1/x?a=1"},
      {"gbk", u8"全民K歌分享链接："},
      {"beyond gbk", u8"歌😀"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Text text = system_text(c.text);
    EXPECT_EQ(from_qstring(to_qstring(text)), text);
    EXPECT_EQ(to_qstring(text), QString::fromUtf8(utf8(c.text)));
    EXPECT_EQ(text_to_utf8(text), utf8(c.text));
  }
  EXPECT_EQ(to_qstring(gbk_literal(u8"下载成功")), QStringLiteral("下载成功"));
}

TEST(ProcessEvents, HandlesWhatIsQueuedAndLeavesQuittingToTheLoop) {
  bool handled = false;
  QMetaObject::invokeMethod(
      qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
  process_events();
  EXPECT_TRUE(handled);

  bool ran_after_quit_request = false;
  QTimer::singleShot(0, qApp, [&ran_after_quit_request] {
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    process_events();
    ran_after_quit_request = true;  // the pass returned instead of ending here
  });
  EXPECT_EQ(QApplication::exec(), 0);  // and the loop still ends
  EXPECT_TRUE(ran_after_quit_request);
}

TEST(MessageBox, IsAnApplicationModalBoxWithCaptionTextAndOneOkButton) {
  const MessageBoxAnswerer answerer;
  message_box(gbk_literal(u8"分享链接不正确，或者作品已删除。"));
  message_box("");
  ASSERT_EQ(answerer.shown().size(), 2u);
  const ShownMessageBox& box = answerer.shown()[0];
  EXPECT_EQ(box.caption, QStringLiteral("信息："));
  EXPECT_EQ(box.text, QStringLiteral("分享链接不正确，或者作品已删除。"));
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(box.ok_text, QStringLiteral("确定")) << "Qt's Chinese translation is installed";
  EXPECT_EQ(box.modality, Qt::ApplicationModal);
  EXPECT_FALSE(box.has_parent);
  EXPECT_EQ(answerer.shown()[1].text, QString());
}

// A page's title reaches the box: as rich text, "<img src=...>" would make Qt read a file
// (from /dev/zero without end) and "<table width=...>" draw without bounds.
TEST(MessageBox, ShowsPageTextAsPlainText) {
  const MessageBoxAnswerer answerer;
  const Text title = "<table width=100000><tr><td><b>x</b></td></tr></table>";
  message_box(title);
  ASSERT_EQ(answerer.shown().size(), 1u);
  EXPECT_EQ(answerer.shown()[0].text_format, Qt::PlainText);
  EXPECT_EQ(answerer.shown()[0].text, QString::fromStdString(title));
}

}  // namespace
