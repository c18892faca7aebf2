// The services the download command stands on: the run directory, writing files, handling
// events and the message box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QTimer>
#include <string>

#include "app/command/run_directory.h"
#include "app/command/write_file.h"
#include "app/qt/message_box.h"
#include "app/qt/process_events.h"
#include "app/qt/qt_text.h"
#include "tests/app/file_size_limit.h"
#include "tests/app/fsync_recorder.h"
#include "tests/app/message_box_answerer.h"
#include "tests/support/temporary_directory.h"
#include "tests/app/test_text.h"
#include "tests/app/unprivileged_user.h"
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

TEST(RunDirectory, IsTheDirectoryOfTheRunningExecutable) {
  const Text directory = run_directory();
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(text_to_utf8(directory) + "/app_test"));
  EXPECT_EQ(run_directory_path(),
            std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(RunDirectory, DirectoryOfDropsTheLastSeparatorAndWhatFollows) {
  struct Case {
    const char* name;
    Text path;
    Text expected;
  };
  const Case cases[] = {
      {"nested", "/opt/songsaver/songsaver", "/opt/songsaver"},
      {"at the root", "/songsaver", ""},
      {"chinese directory", gbk_literal(u8"/home/歌曲/songsaver"), gbk_literal(u8"/home/歌曲")},
      {"no separator", "songsaver", "songsaver"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(directory_of(c.path), c.expected);
  }
}

class WriteFile : public testing::Test {
 protected:
  Text path_of(const std::string& name) const { return (directory_.path() / name).string(); }

  TemporaryDirectory directory_;
};

TEST_F(WriteFile, WritesExactlyTheBytesWithOrdinaryPermissions) {
  const Bytes data = {'I', 'D', '3', 0x00, 0xFF, 0x80, '\n', 0x00};
  ASSERT_TRUE(write_file(path_of("song.mp3"), data));
  EXPECT_EQ(read_file(directory_.path() / "song.mp3"), std::string(data.begin(), data.end()));
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"song.mp3"});

  const mode_t mask = umask(0);
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat((directory_.path() / "song.mp3").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(WriteFile, ReplacesAnExistingFileAndWritesEmptyData) {
  write_test_file(directory_.path() / "song.mp3", "an older and longer song");
  ASSERT_TRUE(write_file(path_of("song.mp3"), Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(read_file(directory_.path() / "song.mp3"), "new");

  ASSERT_TRUE(write_file(path_of("song.mp3"), Bytes{}));
  EXPECT_TRUE(std::filesystem::exists(directory_.path() / "song.mp3"));
  EXPECT_EQ(std::filesystem::file_size(directory_.path() / "song.mp3"), 0u);
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"song.mp3"});
}

TEST_F(WriteFile, TakesTheNameInTheSystemCodePage) {
  ASSERT_TRUE(
      write_file(directory_.path().string() + "/" + system_text(u8"我的歌😀.mp3"), Bytes{'x'}));
  EXPECT_EQ(read_file(directory_.path() / utf8(u8"我的歌😀.mp3")), "x");
}

TEST_F(WriteFile, FailsWithoutLeavingAnythingBehind) {
  std::filesystem::create_directory(directory_.path() / "taken.mp3");
  write_test_file(directory_.path() / "taken.mp3" / "inside", "kept");
  struct Case {
    const char* name;
    Text path;
  };
  const Case cases[] = {
      {"empty path", ""},
      {"missing directory", path_of("missing/song.mp3")},
      {"target is a directory", path_of("taken.mp3")},
      {"path names a directory", path_of("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(write_file(c.path, Bytes{'d', 'a', 't', 'a'}));
    EXPECT_EQ(directory_.entries(), std::vector<std::string>{"taken.mp3"});
    EXPECT_EQ(read_file(directory_.path() / "taken.mp3" / "inside"), "kept");
  }
}

TEST_F(WriteFile, AFailedWriteKeepsTheEarlierFile) {
  write_test_file(directory_.path() / "song.mp3", "the earlier song");
  {
    const FileSizeLimit limit(1000);
    EXPECT_FALSE(write_file(path_of("song.mp3"), Bytes(5000, 0x55)));
  }
  EXPECT_EQ(read_file(directory_.path() / "song.mp3"), "the earlier song");
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"song.mp3"});
}

TEST_F(WriteFile, AReadOnlyTargetIsLeftUntouched) {
  const auto song = directory_.path() / "song.mp3";
  write_test_file(song, "the earlier song");
  std::filesystem::permissions(song, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  {
    const UnprivilegedUser user(directory_.path());
    ASSERT_TRUE(user.ready());
    EXPECT_FALSE(write_file(path_of("song.mp3"), Bytes{'n', 'e', 'w'}));
  }
  EXPECT_EQ(read_file(song), "the earlier song");
  EXPECT_EQ(directory_.entries(), std::vector<std::string>{"song.mp3"});
}

// A power cut after the rename must not leave an empty song where a good one was.
TEST_F(WriteFile, TheContentIsOnDiskBeforeItTakesTheTargetsName) {
  write_test_file(directory_.path() / "song.mp3", "the earlier song");
  forget_synced_files();
  ASSERT_TRUE(write_file(path_of("song.mp3"), Bytes(5000, 0x55)));
  struct stat placed {};
  ASSERT_EQ(stat((directory_.path() / "song.mp3").c_str(), &placed), 0);
  const std::vector<SyncedFile> synced = synced_files();
  ASSERT_EQ(synced.size(), 1u);
  EXPECT_EQ(synced[0].inode, placed.st_ino);
  EXPECT_EQ(synced[0].size, 5000);
  EXPECT_NE(synced[0].path, (directory_.path() / "song.mp3").string());  // not yet renamed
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
