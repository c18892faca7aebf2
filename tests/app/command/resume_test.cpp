// A song whose connection breaks is fetched on from its first missing byte, over a loopback
// server that answers ranges; whatever the server does, the saved file is one whole response.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/command/disk/keep_both.h"
#include "app/command/save_media.h"
#include "tests/app/command/short_retry_delays.h"
#include "tests/support/resumable_media.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_server.h"

namespace {

using test_support::MediaVersion;
using test_support::RecordedRequest;
using test_support::ResumableMedia;
using test_support::TestServer;

constexpr std::size_t song_size = 400'000;

// Bytes that differ from their neighbours, one set per recording, so that a lost, doubled
// or foreign piece shows.
std::string recording(int take) {
  std::string body(song_size, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) {
    body[i] = static_cast<char>((i * 7 + i / 251 + static_cast<std::size_t>(take) * 13) % 256);
  }
  return body;
}

std::size_t percent(double share) {
  return static_cast<std::size_t>(static_cast<double>(song_size) * share / 100.0);
}

const MediaVersion first_take{recording(1), "\"take-1\"", "Sat, 12 Dec 2026 10:00:00 GMT"};
const MediaVersion second_take{recording(2), "\"take-2\"", "Sun, 13 Dec 2026 10:00:00 GMT"};

struct Progress {
  std::int64_t received;
  std::int64_t total;
};

class Resume : public ::testing::Test {
 protected:
  // Saves the song served by `media` as "Song.mp3", keeping an earlier, different recording
  // beside it as the download command does; `failure` (may be null) learns why it failed.
  SaveOutcome save(ResumableMedia media, const MediaProgress& progress = {},
                   FailureReason* failure = nullptr) {
    server_.route("/song.mp3", test_support::resumable_media(std::move(media)));
    const std::string folder = directory_.path().string();
    const FinalTarget keep_both = [&](const std::string& complete_download) {
      return (directory_.path() / keep_both_file_name(folder, "Song.mp3", complete_download))
          .string();
    };
    const SongTarget target = [&](std::string_view) { return song_path().string(); };
    return save_media(server_.url("/song.mp3"), target, progress, keep_both, nullptr, failure);
  }

  std::filesystem::path song_path() const { return directory_.path() / "Song.mp3"; }

  // The Range and If-Range of every request after the first.
  std::vector<std::pair<std::string, std::string>> resumed_from() const {
    std::vector<std::pair<std::string, std::string>> asked;
    const std::vector<RecordedRequest> requests = server_.requests();
    for (std::size_t i = 1; i < requests.size(); ++i) {
      asked.emplace_back(requests[i].header("Range").value_or(""),
                         requests[i].header("If-Range").value_or(""));
    }
    return asked;
  }

  const test_support::ShortRetryDelays delays_;
  TemporaryDirectory directory_;
  TestServer server_;
};

std::string range_from(std::size_t first_byte) {
  return "bytes=" + std::to_string(first_byte) + "-";
}

TEST_F(Resume, ABrokenSongIsFetchedOnFromItsFirstMissingByte) {
  struct Case {
    const char* name;
    std::vector<std::size_t> drops_at;
  };
  const Case cases[] = {
      {"once at 10%", {percent(10)}},
      {"once at 50%", {percent(50)}},
      {"once at 99%", {percent(99)}},
      {"at 10%, 50% and 99%", {percent(10), percent(50), percent(99)}},
      {"three times at 10%", {percent(10), percent(10), percent(10)}},
      {"three times at 50%", {percent(50), percent(50), percent(50)}},
      {"three times at 99%", {percent(99), percent(99), percent(99)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    std::vector<Progress> reports;
    const SaveOutcome outcome = save({.versions = {first_take}, .drops_at = c.drops_at},
                                     [&reports](std::int64_t received, std::int64_t total) {
                                       reports.push_back({received, total});
                                       return true;
                                     });
    EXPECT_EQ(outcome, SaveOutcome::saved);
    EXPECT_TRUE(read_file(song_path()) == first_take.body);
    EXPECT_EQ(directory_.entries(), std::vector<std::string>{"Song.mp3"});
    std::vector<std::pair<std::string, std::string>> expected;
    for (const std::size_t drop : c.drops_at) expected.emplace_back(range_from(drop), "\"take-1\"");
    EXPECT_EQ(resumed_from(), expected);
    // The progress counts on from what was kept, up to the whole song.
    ASSERT_FALSE(reports.empty());
    for (std::size_t i = 1; i < reports.size(); ++i) {
      EXPECT_GE(reports[i].received, reports[i - 1].received);
    }
    EXPECT_EQ(reports.back().received, static_cast<std::int64_t>(song_size));
    EXPECT_EQ(reports.back().total, static_cast<std::int64_t>(song_size));
    std::filesystem::remove(song_path());
  }
}

TEST_F(Resume, WithoutAnETagTheLastModifiedDateNamesTheVersion) {
  const MediaVersion dated{first_take.body, "", first_take.last_modified};
  EXPECT_EQ(save({.versions = {dated}, .drops_at = {percent(50)}}), SaveOutcome::saved);
  EXPECT_TRUE(read_file(song_path()) == first_take.body);
  EXPECT_EQ(resumed_from(), (std::vector<std::pair<std::string, std::string>>{
                                {range_from(percent(50)), first_take.last_modified}}));
}

// The rest is taken only when it is provably the same version; otherwise the song starts
// over from its first byte, and the saved file is the one response that came whole.
TEST_F(Resume, StartsOverWhenTheRestCannotBeProvedTheSameVersion) {
  struct Case {
    const char* name;
    ResumableMedia media;
    std::string saved;
    std::vector<std::pair<std::string, std::string>> asked;
  };
  const MediaVersion unnamed{first_take.body, "", ""};
  const MediaVersion weakly_named{first_take.body, "W/\"take-1\"", ""};
  const Case cases[] = {
      {"a server that ignores Range",
       {.versions = {first_take}, .drops_at = {percent(50)}, .honours_range = false},
       first_take.body,
       {{range_from(percent(50)), "\"take-1\""}}},
      {"an ETag that changed between the tries",
       {.versions = {first_take, second_take}, .drops_at = {percent(50)}},
       second_take.body,
       {{range_from(percent(50)), "\"take-1\""}}},
      {"a changed ETag from a server that ignores If-Range",
       {.versions = {first_take, second_take}, .drops_at = {percent(50)}, .honours_if_range = false},
       second_take.body,
       {{range_from(percent(50)), "\"take-1\""}, {"", ""}}},
      {"changed again while the new version was fetched",
       {.versions = {first_take, second_take, first_take}, .drops_at = {percent(50), percent(10)}},
       first_take.body,
       {{range_from(percent(50)), "\"take-1\""}, {range_from(percent(10)), "\"take-2\""}}},
      {"no validator at all", {.versions = {unnamed}, .drops_at = {percent(50)}}, first_take.body,
       {{"", ""}}},
      {"only a weak ETag", {.versions = {weakly_named}, .drops_at = {percent(50)}},
       first_take.body, {{"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clear_requests();
    EXPECT_EQ(save(c.media), SaveOutcome::saved);
    EXPECT_TRUE(read_file(song_path()) == c.saved);
    EXPECT_EQ(directory_.entries(), std::vector<std::string>{"Song.mp3"});
    EXPECT_EQ(resumed_from(), c.asked);
    std::filesystem::remove(song_path());
  }
}

TEST_F(Resume, AFourthBreakFailsTheSongAndSavesNothing) {
  FailureReason failure;
  const SaveOutcome outcome = save(
      {.versions = {first_take}, .drops_at = {percent(10), percent(50), percent(99), percent(99)}},
      {}, &failure);
  EXPECT_EQ(outcome, SaveOutcome::download_failed);
  EXPECT_EQ(failure.kind, FailureKind::cut_short);  // the last answer ended before its length
  EXPECT_EQ(server_.request_count(), 4u);
  EXPECT_TRUE(directory_.entries().empty());
}

// Saving a song again compares the arriving bytes with the saved one; a resumed body goes on
// with that comparison, and a body that starts over starts it over too.
TEST_F(Resume, TheSavedSongIsComparedWithTheWholeResponse) {
  struct Case {
    const char* name;
    std::string saved_before;
    std::vector<MediaVersion> versions;
    std::string song;
    std::optional<std::string> beside;  // "Song (2).mp3"
  };
  const Case cases[] = {
      {"the same recording, resumed", first_take.body, {first_take}, first_take.body, {}},
      {"a different recording, resumed", second_take.body, {first_take}, second_take.body,
       first_take.body},
      {"the saved recording after a start over", second_take.body, {first_take, second_take},
       second_take.body, {}},
      {"another recording after a start over", first_take.body, {first_take, second_take},
       first_take.body, second_take.body},
  };
  const std::filesystem::path beside = directory_.path() / "Song (2).mp3";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_test_file(song_path(), c.saved_before);
    const auto written = std::filesystem::last_write_time(song_path());
    EXPECT_EQ(save({.versions = c.versions, .drops_at = {percent(50)}}), SaveOutcome::saved);
    EXPECT_TRUE(read_file(song_path()) == c.song);
    EXPECT_EQ(std::filesystem::last_write_time(song_path()), written);
    EXPECT_EQ(std::filesystem::exists(beside), c.beside.has_value());
    if (c.beside) {
      EXPECT_TRUE(read_file(beside) == *c.beside);
    }
    std::filesystem::remove(song_path());
    std::filesystem::remove(beside);
  }
}

// Closing the window while it waits to try again ends the download then, not after the wait.
TEST_F(Resume, TheWaitBeforeARetryEndsWhenTheProgressSaysStop) {
  const test_support::ShortRetryDelays long_wait(RetryDelays(3, std::chrono::seconds(10)));
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> broken_since;
  FailureReason failure;
  const SaveOutcome outcome = save(
      {.versions = {first_take}, .drops_at = {percent(50)}},
      [&](std::int64_t received, std::int64_t) {
        if (received < static_cast<std::int64_t>(percent(50))) return true;
        const auto now = std::chrono::steady_clock::now();
        if (!broken_since) broken_since = now;
        return now - *broken_since < std::chrono::milliseconds(300);
      },
      &failure);
  EXPECT_EQ(outcome, SaveOutcome::download_failed);
  EXPECT_EQ(failure.kind, FailureKind::stopped);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(server_.request_count(), 1u);
  EXPECT_TRUE(directory_.entries().empty());
}

}  // namespace
