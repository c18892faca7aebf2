// A server that answers 429 or 503 and says when to come back ("Retry-After") is asked
// again after that wait, within the retries, and no other song asks that host meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/command/transfer/receive_media.h"
#include "app/command/transfer/retry_after.h"
#include "tests/app/command/short_retry_delays.h"
#include "tests/support/test_server.h"

namespace {

using namespace std::chrono_literals;
using test_support::Exchange;
using test_support::RecordedRequest;
using test_support::Response;
using test_support::TestServer;
using Clock = std::chrono::steady_clock;

TEST(RetryAfter, ReadsSecondsAndHttpDates) {
  // Wed, 21 Oct 2026 07:28:00 GMT
  const auto date = std::chrono::sys_days(std::chrono::year(2026) / 10 / 21) + 7h + 28min;
  struct Case {
    const char* value;
    // An empty optional means the value is not accepted as a wait. The table expects negatives,
    // fractions, a misspelt month, an impossible day and the older dash-separated date form to be
    // refused, and a huge number of seconds to be capped at 24h.
    std::optional<std::chrono::milliseconds> wait;
  };
  const Case cases[] = {
      {"120", 120s},
      {" 5 ", 5s},
      {"0", 0s},
      {"Wed, 21 Oct 2026 07:28:30 GMT", 30s},
      {"Wed, 21 Oct 2026 07:27:00 GMT", 0s},  // a moment past
      {"99999999", 24h},                      // as good as a day
      {"", std::nullopt},
      {"soon", std::nullopt},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"Wed, 21 Okt 2026 07:28:30 GMT", std::nullopt},
      {"Wed, 31 Feb 2026 07:28:30 GMT", std::nullopt},
      {"Wednesday, 21-Oct-26 07:28:30 GMT", std::nullopt},
  };
  for (const Case& c : cases) {
    // Labels any failing expectation with the header value under test.
    SCOPED_TRACE(c.value);
    EXPECT_EQ(retry_after_wait(c.value, date), c.wait);
  }
}

// Answers "busy" with `retry_after` to the first `busy_answers` requests, then the song.
test_support::Handler busy_then_song(int status, std::string retry_after, int busy_answers,
                                     std::atomic<int>& requests) {
  // Everything is captured by copy except the counter, which is shared with the test so it can
  // count the requests. Each call bumps the counter first, so only requests numbered 1 to
  // `busy_answers` get the busy answer.
  return [=, &requests](const RecordedRequest&, Exchange& exchange) {
    if (++requests <= busy_answers) {
      Response busy = Response::status(
          status, status == 429 ? "Too Many Requests" : "Service Unavailable", "busy");
      // An empty `retry_after` sends no Retry-After header at all, which is the "no wait named"
      // case.
      if (!retry_after.empty()) busy.header_lines.push_back("Retry-After: " + retry_after);
      exchange.send(busy);
    } else {
      exchange.send(Response::ok("the song", "audio/mpeg"));
    }
  };
}

struct Received {
  bool complete = false;
  std::string body;
  FailureReason failure;
  Clock::duration took{};
};

Received receive(const std::string& address) {
  Received received;
  // The sink appends each chunk to `body` and returns true every time, so receiving never stops on
  // the sink's account.
  const MediaReceiver sink{.head = {},
                           .receive =
                               [&](const std::uint8_t* data, std::size_t size) {
                                 received.body.append(reinterpret_cast<const char*>(data), size);
                                 return true;
                               },
                           .progress = {}};
  const auto start = Clock::now();
  // The third argument empties `body` whenever receive_media calls it, so the body checked
  // afterwards holds only what arrived after its last call.
  received.complete = receive_media(
      address, sink, [&] { received.body.clear(); }, &received.failure);
  // `took` spans the whole call, including any wait between attempts. The tests compare it with 1s
  // to tell whether the server's wait was honoured.
  received.took = Clock::now() - start;
  return received;
}

TEST(BusyServer, IsAskedAgainAfterTheWaitItNames) {
  // Kept alive for the whole test so that any delay not named by the server stays short; a `took`
  // of 1s or more can then only come from Retry-After. The table expects a wait of 1 to succeed on
  // the second request, while a wait of 120, no header, or an unparseable value fails after one
  // request with that status.
  const test_support::ShortRetryDelays short_delays;
  struct Case {
    const char* name;
    int status;
    const char* retry_after;
    bool complete;
    int requests;
    long failed_status;
  };
  const Case cases[] = {
      {"429 with a wait", 429, "1", true, 2, 0},
      {"503 with a wait", 503, "1", true, 2, 0},
      {"a wait over a minute", 429, "120", false, 1, 429},
      {"no wait named", 503, "", false, 1, 503},
      {"a wait of another form", 503, "later", false, 1, 503},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server;
    std::atomic<int> requests{0};
    // busy_answers is 1, so only the first request is busy and any second request gets the song.
    server.route("/song.mp3", busy_then_song(c.status, c.retry_after, 1, requests));
    const Received received = receive(server.url("/song.mp3"));
    EXPECT_EQ(received.complete, c.complete);
    EXPECT_EQ(requests.load(), c.requests);
    if (c.complete) {
      EXPECT_EQ(received.body, "the song");
      EXPECT_GE(received.took, 1s) << "the wait the server named, not the short retry delay";
    } else {
      EXPECT_EQ(received.failure.kind, FailureKind::http_status);
      EXPECT_EQ(received.failure.http_status, c.failed_status);
      // A refused or missing wait must fail at once rather than sleep, hence the upper bound.
      EXPECT_LT(received.took, 1s);
    }
  }
}

TEST(BusyServer, StaysBusyPastTheRetries) {
  const test_support::ShortRetryDelays short_delays;
  TestServer server;
  std::atomic<int> requests{0};
  // Ten busy answers with a wait of 0 outlast the retries, so the download fails carrying the last
  // status, 503.
  server.route("/song.mp3", busy_then_song(503, "0", 10, requests));
  const Received received = receive(server.url("/song.mp3"));
  EXPECT_FALSE(received.complete);
  EXPECT_EQ(requests.load(), 4) << "the first try and three retries";
  EXPECT_EQ(received.failure.http_status, 503);
}

// While one song waits for a busy host, another song's media waits with it.
TEST(BusyServer, OtherSongsWaitForTheHostToo) {
  TestServer server;
  std::atomic<int> requests{0};
  std::mutex times_mutex;
  std::optional<Clock::time_point> busy_answered;
  std::optional<Clock::time_point> other_asked;
  server.route("/busy.mp3", [&](const RecordedRequest& request, Exchange& exchange) {
    // Read before the handler runs, because the handler increments `requests`; only the first
    // request to this route stamps `busy_answered`.
    const bool first = requests == 0;
    // A new handler is built for each request, but they all share `requests`, so only the very
    // first request to /busy.mp3 is answered busy.
    busy_then_song(429, "1", 1, requests)(request, exchange);
    const std::lock_guard hold(times_mutex);
    if (first) busy_answered = Clock::now();
  });
  server.route("/other.mp3", [&](const RecordedRequest&, Exchange& exchange) {
    {
      const std::lock_guard hold(times_mutex);
      other_asked = Clock::now();
    }
    exchange.send(Response::ok("other song", "audio/mpeg"));
  });
  // The busy song runs on its own thread. The main thread polls until the host has been asked
  // once, then waits another 100ms.
  std::thread busy_song([&] { EXPECT_TRUE(receive(server.url("/busy.mp3")).complete); });
  while (requests == 0) std::this_thread::sleep_for(5ms);
  std::this_thread::sleep_for(100ms);
  // The other song starts about 100ms into the busy host's 1s wait.
  EXPECT_TRUE(receive(server.url("/other.mp3")).complete);
  busy_song.join();
  const std::lock_guard hold(times_mutex);
  ASSERT_TRUE(busy_answered && other_asked);
  // Even though the other song started only about 100ms after the busy answer, it must not reach
  // the host until close to the full 1s wait has passed.
  EXPECT_GE(*other_asked - *busy_answered, 900ms);
}

}  // namespace
