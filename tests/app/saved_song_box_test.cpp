// The box that says a song was saved, and what its buttons do: "播放" opens the song with the
// desktop's default application, "打开文件夹" has the file manager show it (or opens its
// folder when no file manager answers), "确定", Enter and Esc only close the box.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command/places/run_directory.h"
#include "app/qt/main_window.h"
#include "tests/app/message_box_answerer.h"
#include "tests/app/recording_file_manager.h"
#include "tests/support/test_server.h"
#include "text/text_encoding.h"

namespace {

using test_support::Response;
using test_support::TestServer;

// The saved file is named after this title plus ".mp3", in the run directory.
const QString song_title = QStringLiteral("山间的歌声");

// A file URL as a file manager expects it: the path's bytes in UTF-8, percent-encoded.
QString file_uri(const std::filesystem::path& path) {
  return QStringLiteral("file://") +
         QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(path.string()), "/"));
}

class SavedSongBox : public testing::Test {
 protected:
  void SetUp() override {
    server_.route("/media.mp3", Response::ok("ID3 the song", "audio/mpeg"));
    // A UTF-8 page carrying the title in the play_name element and a JSON vkey and playurl, where
    // the media address points back at this server's /media.mp3 route.
    server_.route("/share", Response::ok("<meta charset=\"utf-8\"><div class=\"play_name\">" + song_title.toStdString() +
                                             "</div>{\"vkey\":\"1\",\"playurl\":\"" +
                                             server_.url("/media.mp3") +
                                             "\",\"playurl_video\":\"\"}",
                                         "text/html; charset=utf-8"));
    // run_directory() yields Text; it is converted to UTF-8 to build filesystem paths.
    run_directory_ = text_to_utf8(run_directory());
    song_path_ = run_directory_ / (song_title.toStdString() + ".mp3");
  }
  void TearDown() override {
    delete window_.data();
    // Removing the song lets the next test download it afresh; a file that is not there is no
    // error.
    std::filesystem::remove(song_path_);
  }

  // Opens a window whose opener records the URLs it opens and calls `file_manager`.
  void open_window(const RecordingFileManager& file_manager) {
    // The opener records URLs instead of launching anything and reports success; ShowItems calls
    // go over the test file manager's connection.
    window_ = new MainWindow(SongOpener(
        [this](const QUrl& url) {
          opened_urls_.push_back(url);
          return true;
        },
        file_manager.connection()));
    window_->show();
  }

  // Downloads the song through the window; returns when the box is answered.
  void download(const std::string& link) {
    window_->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QString::fromStdString(link));
    QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("按钮1")), Qt::LeftButton);
  }

  TestServer server_;
  std::filesystem::path run_directory_;
  std::filesystem::path song_path_;
  QPointer<MainWindow> window_;
  std::vector<QUrl> opened_urls_;
};

// The default answerer clicks OK, so neither Play nor Open Folder may have acted.
TEST_F(SavedSongBox, OffersPlayAndOpenFolderBesideTheDefaultButton) {
  const RecordingFileManager file_manager;
  open_window(file_manager);
  const MessageBoxAnswerer answerer;
  download(server_.url("/share"));
  ASSERT_TRUE(std::filesystem::exists(song_path_));
  ASSERT_EQ(answerer.shown().size(), 1u);
  const ShownMessageBox& box = answerer.shown()[0];
  EXPECT_EQ(box.caption, QStringLiteral("信息："));
  EXPECT_EQ(box.text, song_title + QStringLiteral("下载成功")) << "the message is unchanged";
  EXPECT_EQ(box.text_format, Qt::PlainText);
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  EXPECT_EQ(box.modality, Qt::ApplicationModal);
  // Only membership is checked, not the order of the three buttons.
  EXPECT_EQ(box.button_texts.size(), 3u);
  for (const QString& button : {QStringLiteral("播放"), QStringLiteral("打开文件夹"),
                                QStringLiteral("确定")}) {
    EXPECT_TRUE(box.button_texts.contains(button)) << button.toStdString();
  }
  // Default and escape are both the OK button, so Enter and Esc only close the box.
  EXPECT_EQ(box.default_text, QStringLiteral("确定"));
  EXPECT_EQ(box.escape_text, QStringLiteral("确定"));
  EXPECT_TRUE(opened_urls_.empty());
  EXPECT_TRUE(file_manager.show_items_calls().empty());
}

TEST_F(SavedSongBox, AFailureBoxStaysAPlainBox) {
  const RecordingFileManager file_manager;
  open_window(file_manager);
  server_.route("/gone", Response::ok("<html>no work here</html>", "text/html"));
  const MessageBoxAnswerer answerer;
  download(server_.url("/gone"));
  ASSERT_EQ(answerer.shown().size(), 1u);
  // A failure keeps the single OK button, with no Play or Open Folder.
  EXPECT_EQ(answerer.shown()[0].button_texts, QStringList{QStringLiteral("确定")});
}

TEST_F(SavedSongBox, PlayOpensTheSavedSongWithTheDefaultApplication) {
  const RecordingFileManager file_manager;
  open_window(file_manager);
  const MessageBoxAnswerer answerer(MessageBoxAnswerer::click(QStringLiteral("播放")));
  download(server_.url("/share"));
  ASSERT_EQ(answerer.shown().size(), 1u);
  ASSERT_EQ(opened_urls_.size(), 1u);
  // FullyEncoded gives the percent-encoded form that file_uri builds.
  EXPECT_EQ(opened_urls_[0].toString(QUrl::FullyEncoded), file_uri(song_path_));
  EXPECT_TRUE(file_manager.show_items_calls().empty());
}

TEST_F(SavedSongBox, OpenFolderHasTheFileManagerShowTheSong) {
  const RecordingFileManager file_manager;
  open_window(file_manager);
  const MessageBoxAnswerer answerer(MessageBoxAnswerer::click(QStringLiteral("打开文件夹")));
  download(server_.url("/share"));
  ASSERT_EQ(answerer.shown().size(), 1u);
  // The ShowItems call reaches the file manager asynchronously, so it is polled for (five seconds
  // by default).
  ASSERT_TRUE(QTest::qWaitFor([&] { return !file_manager.show_items_calls().empty(); }));
  ASSERT_EQ(file_manager.show_items_calls().size(), 1u);
  const RecordingFileManager::ShowItems& call = file_manager.show_items_calls()[0];
  EXPECT_EQ(call.uris, QStringList{file_uri(song_path_)});
  EXPECT_EQ(call.startup_id, QString());
  QTest::qWait(50);  // an answer the window took for a failure would open the folder now
  EXPECT_TRUE(opened_urls_.empty());
}

TEST_F(SavedSongBox, OpenFolderOpensTheFolderWhenNoFileManagerAnswers) {
  // This link answers no calls, so Open Folder must fall back to opening run_directory_ through
  // the opener.
  const RecordingFileManager bus_without_file_manager(false);
  open_window(bus_without_file_manager);
  const MessageBoxAnswerer answerer(MessageBoxAnswerer::click(QStringLiteral("打开文件夹")));
  download(server_.url("/share"));
  ASSERT_EQ(answerer.shown().size(), 1u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened_urls_.empty(); }));
  EXPECT_EQ(opened_urls_[0].toString(QUrl::FullyEncoded), file_uri(run_directory_));
}

TEST_F(SavedSongBox, EnterAndEscOnlyCloseTheBox) {
  const RecordingFileManager file_manager;
  open_window(file_manager);
  // Each pass makes its own answerer, whose timer stops when it goes out of scope at the end of
  // the pass.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
    const MessageBoxAnswerer answerer(MessageBoxAnswerer::press(key));
    download(server_.url("/share"));
    ASSERT_EQ(answerer.shown().size(), 1u) << "the box closed after one key";
  }
  // The wait gives any late open or ShowItems call time to arrive before the checks below.
  QTest::qWait(50);
  EXPECT_TRUE(opened_urls_.empty());
  EXPECT_TRUE(file_manager.show_items_calls().empty());
  EXPECT_TRUE(window_->isVisible());
}

}  // namespace
