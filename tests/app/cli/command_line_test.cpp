// The real program on the command line, against the local test server: without a display
// (DISPLAY unset, the X11 platform asked for), so a window system touched would fail it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/cli/running_program.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_server.h"

namespace {

using test_support::Response;
using test_support::TestServer;

// The smallest page the program reads: the title inside the play_name div and the media address in
// the script's playurl, with playurl_video empty.
std::string share_page(const std::string& media_address, const std::string& title) {
  return "<div class=\"play_name\">" + title + "</div><script>{\"vkey\":\"1\",\"playurl\":\"" +
         media_address + "\",\"playurl_video\":\"\"}</script>";
}

class CommandLine : public testing::Test {
 protected:
  // Two working songs, a page without song data and a 404. These routes cover the outcomes the
  // tests below expect.
  void SetUp() override {
    server_.route("/first.mp3", Response::ok("first song", "audio/mpeg"));
    server_.route("/second.mp3", Response::ok("second song", "audio/mpeg"));
    server_.route("/share/first",
                  Response::ok(share_page(server_.url("/first.mp3"), "First"), "text/html"));
    server_.route("/share/second",
                  Response::ok(share_page(server_.url("/second.mp3"), "Second"), "text/html"));
    server_.route("/share/deleted", Response::ok("<html>work deleted</html>", "text/html"));
    server_.route("/share/gone", Response::status(404, "Not Found", "<html>gone</html>"));
  }

  // The program prints full paths, so expectations are built from the temporary directory's path.
  std::string in_place(const std::string& name) const { return (place_.path() / name).string(); }

  TestServer server_;
  TemporaryDirectory place_;
};

TEST_F(CommandLine, SavesEverySongAndTellsWhichLinksFailed) {
  // The server is destroyed at the end of this statement, so its address serves as a link nothing
  // answers.
  const std::string refused_port = TestServer().url("/share/first");
  const std::vector<std::string> links = {server_.url("/share/first"),
                                          server_.url("/share/deleted"), server_.url("/share/gone"),
                                          refused_port, server_.url("/share/second")};
  // Run once with one job and once with three; the expected output is the same for both.
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(std::string("jobs ") + jobs);
    std::vector<std::string> arguments = {"-o", "songs", "-j", jobs, "--failed", "failed.txt"};
    arguments.insert(arguments.end(), links.begin(), links.end());
    const ProgramRun run = run_program(place_.path(), arguments);

    // Exit status 1 when some links failed, even though others were saved.
    EXPECT_EQ(run.status, 1);
    // Each line is either the saved file's path or the link, a tab and the reason, in the order of
    // the links even with three jobs.
    EXPECT_EQ(run.out,
              in_place("songs/First.mp3") + "\n" + links[1] +
                  "\t分享链接不正确，或者作品已删除。\n" + links[2] +
                  "\t分享链接不正确，或者作品已删除。 服务器返回 404\n" + refused_port +
                  "\t分享链接不正确，或者作品已删除。 711 发送请求失败!（无法连接服务器）\n" +
                  in_place("songs/Second.mp3") + "\n");
    EXPECT_EQ(read_file(in_place("songs/First.mp3")), "first song");
    EXPECT_EQ(read_file(in_place("songs/Second.mp3")), "second song");
    // The summary counts all links, the saved ones and the failed ones.
    EXPECT_EQ(run.err, "5 首：2 首已保存，3 首失败\n")
        << "a summary, and no progress bar when standard error is not a terminal";
    // failed.txt lists only the failed links, one per line, in their order.
    EXPECT_EQ(read_file(in_place("failed.txt")),
              links[1] + "\n" + links[2] + "\n" + refused_port + "\n");
  }
}

// A list run again costs nothing: a song saved before and still there is not downloaded,
// unless asked to again; a damaged record is set aside, never trusted.
TEST_F(CommandLine, SkipsSongsSavedBeforeAndStillThere) {
  const TemporaryDirectory state;
  // Every run here uses one state folder, so each run sees the record the earlier runs left.
  // Without this, each run gets a folder of its own.
  const ProgramStart start{.environment = {{"XDG_STATE_HOME", state.path().string()}}};
  const std::vector<std::string> links = {server_.url("/share/first"),
                                          server_.url("/share/second")};
  const std::string saved = in_place("First.mp3") + "\n" + in_place("Second.mp3") + "\n";
  // Counts the media requests of all runs so far, so each check below expects a running total.
  const auto media_requests = [this] {
    std::size_t count = 0;
    for (const auto& request : server_.requests()) count += request.path.ends_with(".mp3") ? 1 : 0;
    return count;
  };

  ProgramRun run = run_program(place_.path(), links, start);
  EXPECT_EQ(run.out, saved);
  EXPECT_EQ(run.err, "2 首：2 首已保存\n");
  EXPECT_EQ(media_requests(), 2u);

  // The second run adds no media request and reports the songs as saved before.
  run = run_program(place_.path(), links, start);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, saved) << "each line names the file saved before";
  EXPECT_EQ(run.err, "2 首：2 首已保存过\n");
  EXPECT_EQ(media_requests(), 2u);

  std::vector<std::string> again = {"--again"};
  again.insert(again.end(), links.begin(), links.end());
  // --again downloads both songs once more, taking the total from 2 to 4.
  run = run_program(place_.path(), again, start);
  EXPECT_EQ(run.out, saved);
  EXPECT_EQ(media_requests(), 4u);

  const std::filesystem::path record = state.path() / "songsaver" / "saved-songs.tsv";
  ASSERT_TRUE(std::filesystem::exists(record));
  // Junk in the record: the run still saves both songs (4 to 6), warns with 已损坏 and keeps the bad
  // file beside it as .damaged.
  write_test_file(record.string(), "not a record\n");
  run = run_program(place_.path(), links, start);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, saved);
  EXPECT_NE(run.err.find("已损坏"), std::string::npos) << run.err;
  EXPECT_EQ(media_requests(), 6u);
  EXPECT_TRUE(std::filesystem::exists(record.string() + ".damaged"));
}

// The record is only a cache: one that cannot be written is told once, and the songs are
// saved all the same.
TEST_F(CommandLine, ARecordThatCannotBeWrittenIsOnlyAWarning) {
  // A file stands at the state path, so no folder for the record can be made there.
  write_test_file(in_place("not-a-folder"), "a file where the state folder would be");
  const ProgramRun run =
      run_program(place_.path(), {server_.url("/share/first"), server_.url("/share/second")},
                  {.environment = {{"XDG_STATE_HOME", in_place("not-a-folder")}}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, in_place("First.mp3") + "\n" + in_place("Second.mp3") + "\n");
  EXPECT_NE(run.err.find("songsaver: 无法写入已保存歌曲记录"), std::string::npos) << run.err;
  // The warning comes before the summary, which stays the last line.
  EXPECT_TRUE(run.err.ends_with("2 首：2 首已保存\n")) << run.err;
}

// libcurl must appear, which shows the loader's list was produced at all, and libQt6 must never
// appear.
TEST_F(CommandLine, MapsNoQtLibrary) {
  // The dynamic loader lists every library it maps on standard error.
  const ProgramRun run = run_program(place_.path(), {"-o", "songs", server_.url("/share/first")},
                                     {.environment = {{"LD_DEBUG", "libs"}}});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, in_place("songs/First.mp3") + "\n");
  // ASSERT stops the test here, so a missing list cannot let the libQt6 check pass by default.
  ASSERT_NE(run.err.find("libcurl"), std::string::npos) << "the loader's list, not shown:\n"
                                                        << run.err;
  EXPECT_EQ(run.err.find("libQt6"), std::string::npos) << run.err;
}

TEST_F(CommandLine, ReadsLinksFromStandardInputAndSavesInTheCurrentDirectory) {
  // An existing First.mp3 makes the program choose "First (2).mp3" and leave the earlier file as
  // it was.
  write_test_file(in_place("First.mp3"), "an earlier, different recording");
  // The list holds a # comment, an empty line, a line of spaces, a share message with words around
  // its link ending in CRLF, and a link padded with spaces.
  const std::string list = "# my songs\n\n   \n快来听我唱的 " + server_.url("/share/first") +
                           " 来自全民K歌\r\n  " + server_.url("/share/second") + "  \n";
  const ProgramRun run = run_program(place_.path(), {"-i", "-"}, {.input = list});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, in_place("First (2).mp3") + "\n" + in_place("Second.mp3") + "\n");
  EXPECT_EQ(read_file(in_place("First.mp3")), "an earlier, different recording");
  EXPECT_EQ(read_file(in_place("First (2).mp3")), "first song");
  // Two pages and two songs make four requests.
  EXPECT_EQ(server_.request_count(), 4u) << "comments and blank lines are no links";
}

TEST_F(CommandLine, DrawsAProgressBarOnATerminal) {
  // `script` gives the program a terminal and keeps what the terminal showed.
  const std::filesystem::path shown = place_.path() / "typescript";
  // Same display setup as running_program. script -q stays quiet, -e returns the program's own
  // status and -c runs the command, with the terminal's content written to `shown`.
  const std::string command = "cd '" + place_.path().string() +
                              "' && env -u DISPLAY QT_QPA_PLATFORM=xcb script -qec '" +
                              SONGSAVER_PROGRAM + " " + server_.url("/share/first") + "' '" +
                              shown.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string terminal = read_file(shown);
  // The bar must reach 100% and show a speed.
  EXPECT_NE(terminal.find("100%"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("MiB/s"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find(in_place("First.mp3")), std::string::npos) << terminal;
  EXPECT_EQ(read_file(in_place("First.mp3")), "first song");
}

TEST_F(CommandLine, AUsageErrorExitsWithTwoAndTheUsage) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  // Each case is a usage error, including a link list that cannot be read.
  const Case cases[] = {
      {"unknown option", {"--bogus", server_.url("/share/first")}},
      {"no links", {"-o", "songs"}},
      {"option without its value", {"-o"}},
      {"unreadable link list", {"-i", "missing.txt"}},
      {"no jobs", {"-j", "0", server_.url("/share/first")}},
      {"too many jobs", {"--jobs=7", server_.url("/share/first")}},
      {"jobs not a number", {"-j", "two", server_.url("/share/first")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_program(place_.path(), c.arguments);
    // Status 2, nothing on standard output and the usage on standard error.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Usage:"), std::string::npos) << run.err;
  }
  // No case may reach the server.
  EXPECT_EQ(server_.request_count(), 0u);
}

TEST_F(CommandLine, HelpAndVersion) {
  const ProgramRun version = run_program(place_.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  // SONGSAVER_VERSION is a string literal joined to the others at compile time.
  EXPECT_EQ(version.out, "songsaver " SONGSAVER_VERSION "\n");

  const ProgramRun help = run_program(place_.path(), {"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("-o, --output <DIR>"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("-i, --input <FILE>"), std::string::npos) << help.out;
}

}  // namespace
