// The media client over the system's WinINet, against the loopback server.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/inet/media_client.h"
#include "platform/inet/media_client_testing.h"
#include "tests/windows/loopback_origin.h"
#include "tests/windows/loopback_routes.h"
#include "tests/windows/recording_waiting_hook.h"
#include "tests/windows/thread_starts.h"

namespace {

namespace routes = loopback_routes;

struct Fetched {
  MediaFetchResult result;
  MediaHead head;
  std::int64_t announced = -2;
  std::string body;
  std::chrono::steady_clock::duration took{};
};

// `progress` may be empty.
Fetched fetch(std::string_view path, const MediaProgress& progress = {},
              const MediaRange& range = {}) {
  Fetched fetched;
  const MediaReceiver receiver{
      .head =
          [&](const MediaHead& head) {
            fetched.head = head;
            fetched.announced = head.content_length;
            return true;
          },
      .receive =
          [&](const std::uint8_t* data, std::size_t size) {
            fetched.body.append(reinterpret_cast<const char*>(data), size);
            return true;
          },
      .progress = progress,
  };
  const auto start = std::chrono::steady_clock::now();
  fetched.result = media_fetch(loopback_origin() + std::string(path), receiver, range);
  fetched.took = std::chrono::steady_clock::now() - start;
  return fetched;
}

class SystemMediaClient : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_LOOPBACK_SERVER(); }
};

TEST_F(SystemMediaClient, FetchesTheWholeBodyByteForByte) {
  const Fetched fetched = fetch(routes::media_path);
  EXPECT_TRUE(fetched.result.responded);
  EXPECT_EQ(fetched.result.status, 200);
  EXPECT_TRUE(fetched.result.complete);
  const std::string expected = routes::media_body();
  EXPECT_EQ(fetched.announced, static_cast<std::int64_t>(expected.size()));
  EXPECT_TRUE(fetched.body == expected) << "got " << fetched.body.size() << " bytes";
  EXPECT_EQ(media_client_handle_count(), 1) << "one handle, kept for the process";
}

TEST_F(SystemMediaClient, SendsTheOldBrowsersRequest) {
  const std::string echo = fetch(std::string(routes::echo_path) + "#fragment").body;
  for (const char* line : {"GET /echo HTTP/1.0\r\n",
                           "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n",
                           "Accept: */*\r\n"}) {
    EXPECT_NE(echo.find(line), std::string::npos) << line << " missing in\n" << echo;
  }
  EXPECT_EQ(echo.find("Referer"), std::string::npos) << echo;
}

// A body that ends before its announced length is no song: WinINet ends such a body as if it
// were whole, so the client counts the bytes.
TEST_F(SystemMediaClient, ABodyCutShortIsIncomplete) {
  const Fetched fetched = fetch(routes::cut_media_path);
  EXPECT_TRUE(fetched.result.responded);
  EXPECT_FALSE(fetched.result.complete);
  EXPECT_EQ(fetched.result.failure.kind, FailureKind::cut_short);
  EXPECT_TRUE(fetched.result.broke());
  EXPECT_LE(fetched.body.size(), routes::cut_media_size);
}

// The rest of a body is asked for with its range and version, and the head tells what came.
TEST_F(SystemMediaClient, AsksForTheRestOfABodyAndReportsWhatItsHeadSays) {
  const std::string media = routes::media_body();
  const std::string etag(routes::resumable_media_etag);
  const MediaRange rest{.first_byte = routes::resumable_media_break, .if_range = etag};

  const Fetched broken = fetch(routes::resumable_media_path);
  EXPECT_EQ(broken.head.status, 200);
  EXPECT_EQ(broken.head.etag, etag);
  EXPECT_FALSE(broken.result.complete);
  EXPECT_TRUE(broken.result.broke());

  const Fetched resumed = fetch(routes::resumable_media_path, {}, rest);
  EXPECT_EQ(resumed.head.status, 206);
  EXPECT_EQ(resumed.head.etag, etag);
  EXPECT_EQ(resumed.head.content_range, "bytes 153600-307199/307200");
  EXPECT_EQ(resumed.head.content_type, "audio/mpeg");
  EXPECT_EQ(resumed.head.content_length,
            static_cast<std::int64_t>(media.size() - routes::resumable_media_break));
  EXPECT_TRUE(resumed.result.complete);
  EXPECT_FALSE(resumed.result.broke());
  EXPECT_TRUE(resumed.body == media.substr(routes::resumable_media_break));

  const std::string echo = fetch(routes::echo_path, {}, rest).body;
  for (const std::string& line :
       {std::string("Range: bytes=153600-\r\n"), "If-Range: " + etag + "\r\n"}) {
    EXPECT_NE(echo.find(line), std::string::npos) << line << " missing in\n" << echo;
  }
  EXPECT_EQ(fetch(routes::echo_path).body.find("Range"), std::string::npos);
}

TEST_F(SystemMediaClient, AnErrorStatusIsReported) {
  const Fetched fetched = fetch(routes::missing_path);
  EXPECT_TRUE(fetched.result.responded);
  EXPECT_EQ(fetched.result.status, 404);
}

TEST_F(SystemMediaClient, ProgressFollowsEveryReadAndCanStopTheTransfer) {
  std::int64_t last_received = 0;
  int calls = 0;
  const Fetched whole = fetch(routes::media_path, [&](std::int64_t received, std::int64_t total) {
    EXPECT_GT(received, last_received);
    EXPECT_EQ(total, static_cast<std::int64_t>(routes::media_body().size()));
    last_received = received;
    ++calls;
    return true;
  });
  EXPECT_TRUE(whole.result.complete);
  EXPECT_EQ(last_received, static_cast<std::int64_t>(whole.body.size()));
  EXPECT_GT(calls, 0);

  const Fetched stopped = fetch(routes::media_path, [](std::int64_t, std::int64_t) { return false; });
  EXPECT_TRUE(stopped.result.responded);
  EXPECT_FALSE(stopped.result.complete);
  EXPECT_EQ(stopped.result.failure.kind, FailureKind::stopped);
  EXPECT_FALSE(stopped.result.broke());
  EXPECT_LT(stopped.body.size(), routes::media_body().size());
}

// A server that stops sending, or sends too little, ends the fetch once the limits (made
// short here) are passed: WinINet's wait for the next piece, and the pace seen between reads.
// Meanwhile the waiting hook runs on the fetching thread, as the window needs.
TEST_F(SystemMediaClient, ASlowServerEndsTheFetchIncompleteWhileTheWaitingHookRuns) {
  using std::chrono::milliseconds;
  const ArrivalLimits usual = media_client_arrival_limits();
  const struct {
    const char* name;
    std::string_view path;
    ArrivalLimits limits;
    FailureReason why;
  } rows[] = {
      {"stalled",
       routes::stalled_media_path,
       {milliseconds(1000), milliseconds(60000), 1},
       {.kind = FailureKind::stalled, .limit_ms = 1000}},
      {"trickling",
       routes::trickling_media_path,
       {milliseconds(60000), milliseconds(1000), 1024},
       {.kind = FailureKind::trickle, .limit_ms = 1000, .limit_bytes = 1024}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    media_client_set_arrival_limits(row.limits);
    const RecordingWaitingHook hook;
    const Fetched fetched = fetch(row.path);
    EXPECT_TRUE(fetched.result.responded);
    EXPECT_FALSE(fetched.result.complete);
    EXPECT_EQ(fetched.result.failure.kind, row.why.kind);
    EXPECT_EQ(fetched.result.failure.limit_ms, row.why.limit_ms);
    EXPECT_EQ(fetched.result.failure.limit_bytes, row.why.limit_bytes);
    EXPECT_LT(fetched.body.size(), routes::slow_media_size);
    EXPECT_LT(fetched.took, std::chrono::seconds(20)) << "the limit, not the server, ended it";
    // At least a second of waiting, in one wait or in many short ones, with the hook due
    // every 50 ms within each: a quarter of those calls is a safe floor.
    EXPECT_GE(hook.calls(), 5);
    EXPECT_EQ(hook.calls_on_other_threads(), 0);
  }
  media_client_set_arrival_limits(usual);
}

// Closing the window gives the wait up: the fetch ends at once instead of at the stall limit,
// and the next fetch goes as usual.
TEST_F(SystemMediaClient, AWaitGivenUpEndsTheFetchAtOnce) {
  {
    const RecordingWaitingHook hook(/*give_up_at=*/1);
    const Fetched fetched = fetch(routes::stalled_media_path);
    EXPECT_TRUE(fetched.result.responded);
    EXPECT_FALSE(fetched.result.complete);
    EXPECT_LT(fetched.took, std::chrono::seconds(10)) << "the stall limit is a minute";
    EXPECT_EQ(hook.calls(), 1);
  }
  const Fetched after = fetch(routes::media_path);
  EXPECT_TRUE(after.result.complete);
  EXPECT_EQ(after.body.size(), routes::media_body().size());
}

// The threads of this process that are running now.
int running_threads() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

// The calls that wait run on one helper thread kept for the whole fetch: a song of 64 MiB,
// read in well over a thousand pieces, starts one thread, and the process runs no more threads
// during the fetch than at its first read.
TEST_F(SystemMediaClient, ALargeSongIsFetchedWithOneHelperThread) {
  std::size_t received = 0;
  bool bytes_as_sent = true;
  int reads = 0;
  int threads_at_first_read = 0;
  int most_threads = 0;
  const MediaReceiver receiver{
      .head = {},
      .receive =
          [&](const std::uint8_t* data, std::size_t size) {
            for (std::size_t i = 0; i < size; ++i) {
              bytes_as_sent = bytes_as_sent &&
                              static_cast<char>(data[i]) == routes::media_byte(received + i);
            }
            received += size;
            return true;
          },
      .progress =
          [&](std::int64_t, std::int64_t) {
            // Counting asks the system for a list of all its threads: now and then will do.
            if (reads++ % 64 == 0) {
              const int threads = running_threads();
              if (reads == 1) threads_at_first_read = threads;
              most_threads = std::max(most_threads, threads);
            }
            return true;
          },
  };
  const int starts_before = thread_starts();
  const MediaFetchResult result =
      media_fetch(loopback_origin() + std::string(routes::large_media_path), receiver);
  const int threads_started = thread_starts() - starts_before;

  EXPECT_TRUE(result.complete);
  EXPECT_EQ(received, routes::large_media_size);
  EXPECT_TRUE(bytes_as_sent);
  EXPECT_GT(reads, 1000);
  EXPECT_EQ(threads_started, 1) << "in " << reads << " reads";
  EXPECT_GT(threads_at_first_read, 0);
  EXPECT_EQ(most_threads, threads_at_first_read);
}

TEST_F(SystemMediaClient, UnusableAddressesFetchNothingAndTellWhy) {
  const struct {
    std::string address;
    FailureKind why;
  } rows[] = {
      {"", FailureKind::invalid_address},
      {"ftp://127.0.0.1/x", FailureKind::invalid_address},
      {"no address", FailureKind::invalid_address},
      {"http://127.0.0.1:1/x", FailureKind::cannot_connect},
      {"http://nonexistent.invalid/x", FailureKind::name_not_resolved},
      {untrusted_loopback_origin() + std::string(routes::media_path),
       FailureKind::certificate_untrusted},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.address);
    const auto start = std::chrono::steady_clock::now();
    const MediaFetchResult result = media_fetch(row.address, {});
    EXPECT_FALSE(result.responded);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.failure.kind, row.why);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
        << "fails at once, offline too";
  }
}

}  // namespace
