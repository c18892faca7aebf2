// The record of saved songs: found again while the file is there as it was saved, merged
// between processes, never trusted when damaged, and kept where the user's state goes.
#include "app/command/record/saved_songs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/command/record/file_state.h"
#include "app/command/record/record_file.h"
#include "app/command/record/saved_songs_file.h"
#include "tests/app/scoped_environment.h"
#include "tests/app/test_text.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

// Every record file begins with this line; the damaged-record cases show that another number, or a
// carriage return before the line feed, makes the whole record count as damaged.
constexpr const char* header = "songsaver saved songs 1\n";

class SavedSongsTest : public testing::Test {
 protected:
  std::string path_of(const std::string& name) const { return (directory_.path() / name).string(); }
  // Writes a song file of that name in the test's directory; its path.
  std::string song(const std::string& name) const {
    // The content is arbitrary; the record only needs a file that exists, whose size and
    // modification time it can note.
    write_test_file(path_of(name), "ID3 song");
    return path_of(name);
  }

  TemporaryDirectory directory_;
  // In folders that do not exist yet.
  const std::string record_ = (directory_.path() / "state/songsaver/saved-songs.tsv").string();
  // Members initialise in declaration order, so directory_ exists before record_ and damaged_ take
  // its path.
  const std::string damaged_ = record_ + ".damaged";
};

TEST_F(SavedSongsTest, ARememberedSongIsFoundByTheNextRun) {
  // Tab, line feed and carriage return in the link and path, beside a literal backslash followed
  // by n or t, check that escaping keeps each field on one line and that an escaped backslash
  // never reads back as a control character.
  const std::string link = utf8(u8"https://example.com/s?id=1\t歌\n\r\\n");
  const std::string path = song(utf8(u8"我的歌\t\n\\t\r.mp3"));
  {
    SavedSongs record(record_);
    EXPECT_EQ(record.saved_file(link), std::nullopt);
    record.remember(link, path);
    EXPECT_EQ(record.saved_file(link), path);
    EXPECT_EQ(record.warning(), "");
  }
  const SavedSongs next_run(record_);
  EXPECT_EQ(next_run.saved_file(link), path);
  // Lookups match the whole link: the text before the tab is a different key.
  EXPECT_EQ(next_run.saved_file("https://example.com/s?id=1"), std::nullopt);
  EXPECT_EQ(next_run.warning(), "");
  // One line for the header, one for the song: the escapes keep the fields on it.
  const std::string text = read_file(record_);
  EXPECT_TRUE(text.starts_with(header));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(SavedSongsTest, TheFoldersMadeForTheRecordAreTheUsersAlone) {
  // A temporary object is enough; remember creates both state and state/songsaver and must give
  // each mode 0700, with nothing for group or others.
  SavedSongs(record_).remember("https://example.com/s?id=1", song("a.mp3"));
  for (const fs::path& folder :
       {fs::path(record_).parent_path(), fs::path(record_).parent_path().parent_path()}) {
    SCOPED_TRACE(folder.string());
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  }
}

TEST_F(SavedSongsTest, ASongIsKeptUnderItsAbsolutePathAndOnlyWhenItIsThere) {
  const fs::path before = fs::current_path();
  fs::current_path(directory_.path());
  SavedSongs(record_).remember("https://example.com/s?id=1", "song.mp3");
  // With the song not there yet, remember writes nothing, not even the record file itself.
  EXPECT_FALSE(fs::exists(record_));
  const std::string path = song("song.mp3");
  SavedSongs(record_).remember("https://example.com/s?id=1", "song.mp3");
  // Restored before the lookup, which shows the stored path no longer depends on the working
  // directory; the change is process-wide, so later tests need it undone.
  fs::current_path(before);
  EXPECT_EQ(SavedSongs(record_).saved_file("https://example.com/s?id=1"), path);
}

TEST_F(SavedSongsTest, AFileGoneOrChangedIsNotFound) {
  struct Case {
    const char* name;
    // A plain function pointer: the case lambdas capture nothing, so they convert to it.
    void (*change)(const fs::path& song);
  };
  const Case cases[] = {
      {"deleted", [](const fs::path& song) { fs::remove(song); }},
      {"longer", [](const fs::path& song) { write_test_file(song, "ID3 song, longer"); }},
      {"same size, written a millisecond later",
       [](const fs::path& song) {
         const auto written = fs::last_write_time(song);
         write_test_file(song, "ID3 gnos");
         // Sets the time exactly one millisecond past the original, so the size matches and only a
         // sub-second change in modification time can reveal the new content.
         fs::last_write_time(song, written + std::chrono::milliseconds(1));
       }},
      {"a folder now", [](const fs::path& song) {
         fs::remove(song);
         // A directory under the same name is not a regular file, so the entry must be rejected.
         fs::create_directory(song);
       }}};
  SavedSongs record(record_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string link = std::string("https://example.com/") + c.name;
    const std::string path = song(std::string(c.name) + ".mp3");
    record.remember(link, path);
    ASSERT_EQ(record.saved_file(link), path);
    c.change(path);
    EXPECT_EQ(record.saved_file(link), std::nullopt);
    // The object in memory and a fresh read of the file must agree.
    EXPECT_EQ(SavedSongs(record_).saved_file(link), std::nullopt);
  }
}

TEST_F(SavedSongsTest, RememberingALinkAgainReplacesItsSong) {
  const std::string link = "https://example.com/s?id=1";
  SavedSongs record(record_);
  record.remember(link, song("first.mp3"));
  record.remember(link, song("second.mp3"));
  EXPECT_EQ(SavedSongs(record_).saved_file(link), path_of("second.mp3"));
  const std::string text = read_file(record_);
  // Still the header plus one entry: the second remember replaced the line instead of adding one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

// Two songsaver processes run at once: each write keeps what the other wrote.
TEST_F(SavedSongsTest, TwoProcessesKeepEachOthersSongs) {
  SavedSongs first(record_);
  // Both objects load the empty record before either writes, so each remember has to merge with
  // what is on disk rather than write its own view; otherwise song 1 would vanish when the second
  // writes and song 2 when the first writes song 3.
  SavedSongs second(record_);
  first.remember("https://example.com/1", song("1.mp3"));
  second.remember("https://example.com/2", song("2.mp3"));
  first.remember("https://example.com/3", song("3.mp3"));
  const SavedSongs next_run(record_);
  for (const char* name : {"1", "2", "3"}) {
    EXPECT_EQ(next_run.saved_file(std::string("https://example.com/") + name),
              path_of(std::string(name) + ".mp3"));
  }
}

TEST_F(SavedSongsTest, ADamagedRecordIsSetAsideAndTheRecordStartsAgain) {
  // An entry that is trusted on its own, in a record with damage elsewhere.
  const std::string good_path = song("good.mp3");
  const FileState good_file = regular_file_state(good_path).value();
  // One entry in the record's own layout: link, path, size, modification time and a final 0,
  // tab-separated and ending in a line feed.
  const std::string good = "https://example.com/good\t" + good_path + "\t" +
                           std::to_string(good_file.size) + "\t" +
                           std::to_string(good_file.modified) + "\t0\n";
  fs::create_directories(fs::path(record_).parent_path());
  write_test_file(record_, header + good);
  // The hand-built line is accepted alone, so each case below is refused only for what it adds;
  // one bad line then discards the good entry too.
  ASSERT_EQ(SavedSongs(record_).saved_file("https://example.com/good"), good_path);
  // A link of largest_record bytes by itself makes the line longer than a record may be.
  const std::string long_link(largest_record, 'a');
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"empty", ""},
      {"another format's header", "songsaver saved songs 2\n" + good},
      {"a last line without its line feed", header + good.substr(0, good.size() - 1)},
      {"Windows line ends", "songsaver saved songs 1\r\n" + good},
      {"a field too few", header + good + "https://example.com/x\t/x.mp3\t8\t0\n"},
      {"a field too many", header + good + "https://example.com/x\t/x.mp3\t8\t0\t0\t0\n"},
      {"a size that is no number", header + good + "https://example.com/x\t/x.mp3\teight\t0\t0\n"},
      {"a negative size", header + good + "https://example.com/x\t/x.mp3\t-8\t0\t0\n"},
      {"a time with a sign", header + good + "https://example.com/x\t/x.mp3\t8\t+0\t0\n"},
      {"a time past 64 bits",
       header + good + "https://example.com/x\t/x.mp3\t8\t0\t99999999999999999999\n"},
      {"an empty path", header + good + "https://example.com/x\t\t8\t0\t0\n"},
      {"an empty link", header + good + "\t/x.mp3\t8\t0\t0\n"},
      {"an unknown escape", header + good + "https://example.com/\\x\t/x.mp3\t8\t0\t0\n"},
      {"a backslash at a field's end", header + good + "https://example.com/\\\t/x.mp3\t8\t0\t0\n"},
      {"a blank line", header + good + "\n"},
      {"larger than a record may be", header + long_link + "\t/x.mp3\t8\t0\t0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(fs::path(record_).parent_path());
    fs::create_directories(fs::path(record_).parent_path());
    // An older damaged file is put in place each time so the size check below proves the new move
    // replaced it; for the empty case that size is 0.
    write_test_file(damaged_, "an older damaged record");
    write_test_file(record_, c.content);

    SavedSongs record(record_);
    EXPECT_EQ(record.saved_file("https://example.com/good"), std::nullopt);
    EXPECT_EQ(fs::file_size(damaged_), c.content.size());  // moved there, the older one replaced
    EXPECT_FALSE(fs::exists(record_));
    EXPECT_NE(text_to_utf8(record.warning()).find(damaged_), std::string::npos);

    record.remember("https://example.com/new", song("new.mp3"));
    EXPECT_EQ(SavedSongs(record_).saved_file("https://example.com/new"), path_of("new.mp3"));
    // After setting aside, remember starts a fresh record that the next run reads without warning.
    EXPECT_EQ(SavedSongs(record_).warning(), "");
  }
}

TEST_F(SavedSongsTest, ARecordThatCannotBeReadIsLeftAsItIs) {
  // A directory at the record's path fails to read but is not damage: nothing is moved, the
  // warning is set, and remember still keeps the song in memory.
  fs::create_directories(record_);
  SavedSongs record(record_);
  EXPECT_NE(record.warning(), "");
  record.remember("https://example.com/1", song("1.mp3"));
  EXPECT_EQ(record.saved_file("https://example.com/1"), path_of("1.mp3"));
  EXPECT_TRUE(fs::is_directory(record_));
  EXPECT_FALSE(fs::exists(damaged_));
}

TEST_F(SavedSongsTest, ARecordThatCannotBeWrittenIsOnlyAWarning) {
  // A file where the state folder goes: reading finds no record and warns of nothing, while
  // writing cannot create the folders, so the warning names the record path and the song stays
  // known in memory.
  write_test_file(directory_.path() / "state", "a file where the state folder goes");
  SavedSongs record(record_);
  EXPECT_EQ(record.warning(), "");
  record.remember("https://example.com/1", song("1.mp3"));
  EXPECT_NE(text_to_utf8(record.warning()).find(record_), std::string::npos);
  EXPECT_EQ(record.saved_file("https://example.com/1"), path_of("1.mp3"));
}

TEST_F(SavedSongsTest, WorkersRememberingAtOnceLoseNothing) {
  constexpr int workers = 4;
  constexpr int songs_each = 5;
  SavedSongs record(record_);
  std::vector<std::thread> threads;
  for (int worker = 0; worker < workers; ++worker) {
    // Four threads share one object and remember twenty distinct songs; all must be on disk after
    // joining, so writes within one process may not overwrite each other.
    threads.emplace_back([this, &record, worker] {
      for (int index = 0; index < songs_each; ++index) {
        const std::string name = std::to_string(worker) + "-" + std::to_string(index);
        record.remember("https://example.com/" + name, song(name + ".mp3"));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const SavedSongs next_run(record_);
  for (int worker = 0; worker < workers; ++worker) {
    for (int index = 0; index < songs_each; ++index) {
      const std::string name = std::to_string(worker) + "-" + std::to_string(index);
      EXPECT_EQ(next_run.saved_file("https://example.com/" + name), path_of(name + ".mp3"));
    }
  }
  EXPECT_EQ(record.warning(), "");
}

TEST_F(SavedSongsTest, AnEmptyPathKeepsNoRecord) {
  // An empty path turns the record off entirely, memory included, without a warning.
  SavedSongs record("");
  record.remember("https://example.com/1", song("1.mp3"));
  EXPECT_EQ(record.saved_file("https://example.com/1"), std::nullopt);
  EXPECT_EQ(record.warning(), "");
}

TEST(SavedSongsFile, IsInTheXdgStateFolderOrElseUnderHome) {
  struct Case {
    const char* name;
    std::optional<std::string> state;
    std::optional<std::string> home;
    std::string expected;
  };
  // The account's home from the password database is the expected fallback when HOME is unset.
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  // XDG_STATE_HOME counts only when absolute, with a trailing slash not doubled; relative or empty
  // falls back to HOME/.local/state, and a relative HOME gives an empty path, which keeps no
  // record.
  const Case cases[] = {
      {"state folder", "/srv/state", "/home/someone", "/srv/state/songsaver/saved-songs.tsv"},
      {"state folder with a trailing slash", "/srv/state/", "/home/someone",
       "/srv/state/songsaver/saved-songs.tsv"},
      {"state folder at the root", "/", "/home/someone", "/songsaver/saved-songs.tsv"},
      {"relative state folder", "state", "/home/someone",
       "/home/someone/.local/state/songsaver/saved-songs.tsv"},
      {"empty state folder", "", "/home/someone",
       "/home/someone/.local/state/songsaver/saved-songs.tsv"},
      {"no state folder", std::nullopt, "/home/someone",
       "/home/someone/.local/state/songsaver/saved-songs.tsv"},
      {"no home in the environment", std::nullopt, std::nullopt,
       std::string(entry->pw_dir) + "/.local/state/songsaver/saved-songs.tsv"},
      {"relative home", std::nullopt, "someone", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnvironment state("XDG_STATE_HOME", c.state);
    const ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(saved_songs_file(), c.expected);
  }
}

}  // namespace
