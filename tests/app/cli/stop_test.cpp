// The command line stopped from outside while a song is on its way: Ctrl+C (SIGINT), SIGTERM
// and SIGHUP end the transfer, leave the output folder as it was, print nothing more, and
// exit with 128 and the signal's number; even SIGKILL leaves nothing where the song's file
// has no name until it is complete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/cli/running_program.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_server.h"

namespace {

using test_support::Exchange;
using test_support::RecordedRequest;
using test_support::Response;
using test_support::TestServer;

std::string share_page(const std::string& media_address) {
  return "<div class=\"play_name\">Slow Song</div><script>{\"vkey\":\"1\",\"playurl\":\"" +
         media_address + "\",\"playurl_video\":\"\"}</script>";
}

std::vector<std::string> entries(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether a file in `directory` can be made without a name.
bool makes_nameless_files(const std::filesystem::path& directory) {
  const int file = open(directory.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (file < 0) return false;
  close(file);
  return true;
}

class StoppedCommandLine : public testing::Test {
 protected:
  void SetUp() override {
    songs_ = place_.path() / "songs";
    std::filesystem::create_directory(songs_);
    write_test_file(songs_ / "Earlier Song.mp3", "an earlier song");
    // The song's head and its first 600 KB, then nothing more.
    server_.route("/slow.mp3", [this](const RecordedRequest&, Exchange& exchange) {
      exchange.write(
          "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 5000000\r\n\r\n");
      exchange.write("\xFF\xFB\x90\x64" + std::string(600'000, '\x55'));
      media_sent_.set_value();
      exchange.stall();
    });
    server_.route("/share", Response::ok(share_page(server_.url("/slow.mp3")), "text/html"));
  }

  // Waits until the song is on its way; false when it never was.
  bool media_on_its_way() {
    if (media_sent_.get_future().wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      return false;
    }
    // Time for the bytes to reach the song's file; the outcome must not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
  }

  TemporaryDirectory place_;
  std::filesystem::path songs_;
  std::promise<void> media_sent_;
  TestServer server_;
};

TEST_F(StoppedCommandLine, EachStopSignalLeavesTheFolderAsItWasAndExitsWith128PlusItsNumber) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    media_sent_ = {};
    RunningProgram program(place_.path(), {"-o", "songs", server_.url("/share")});
    ASSERT_TRUE(media_on_its_way());
    program.send(signal_number);
    const int status = program.finish();

    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal, not stopped";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_EQ(program.out(), "") << "no line for a song that was stopped";
    EXPECT_EQ(program.err(), "");
    EXPECT_EQ(entries(songs_), std::vector<std::string>{"Earlier Song.mp3"});
  }
}

TEST_F(StoppedCommandLine, AStopWhileThePageIsAwaitedEndsTheRun) {
  server_.route("/silent", [](const RecordedRequest&, Exchange& exchange) { exchange.stall(); });
  // One song at a time, so that the next link waits for the silent one.
  RunningProgram program(place_.path(),
                         {"-o", "songs", "-j", "1", server_.url("/silent"), server_.url("/share")});
  while (server_.request_count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  program.send(SIGINT);
  const int status = program.finish();

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_EQ(program.out(), "");
  EXPECT_EQ(server_.request_count(), 1u) << "the next link is not started";
}

TEST_F(StoppedCommandLine, ASignalTheProgramWasStartedToIgnoreStaysIgnored) {
  // As nohup starts it.
  RunningProgram program(place_.path(), {"-o", "songs", server_.url("/share")},
                         {.ignored_signal = SIGHUP});
  ASSERT_TRUE(media_on_its_way());
  program.send(SIGHUP);
  program.send(SIGTERM);
  const int status = program.finish();

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << "stopped by the signal it did not ignore";
}

TEST_F(StoppedCommandLine, EvenAKilledRunLeavesNothingWhenTheSongHasNoNameYet) {
  if (!makes_nameless_files(songs_)) GTEST_SKIP() << "this file system needs a name";
  RunningProgram program(place_.path(), {"-o", "songs", server_.url("/share")});
  ASSERT_TRUE(media_on_its_way());
  program.send(SIGKILL);
  const int status = program.finish();

  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(entries(songs_), std::vector<std::string>{"Earlier Song.mp3"});
}

}  // namespace
