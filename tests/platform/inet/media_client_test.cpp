#include "platform/inet/media_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/inet/media_client_testing.h"
#include "tests/platform/inet/short_arrival_limits.h"
#include "tests/support/resumable_media.h"
#include "tests/support/test_certificates.h"
#include "tests/support/test_server.h"

namespace {

using test_support::Exchange;
using test_support::RecordedRequest;
using test_support::Response;
using test_support::TestServer;
using namespace std::string_literals;
using namespace std::chrono_literals;

struct Received {
  MediaFetchResult result;
  std::string body;
  std::vector<std::int64_t> expected_lengths;
};

// Fetches `url`, keeping every piece; stops taking bytes once `limit` were taken.
Received fetch(const std::string& url, std::size_t limit = std::string::npos) {
  Received received;
  MediaReceiver receiver;
  receiver.head = [&](const MediaHead& head) {
    received.expected_lengths.push_back(head.content_length);
    return true;
  };
  receiver.receive = [&](const std::uint8_t* data, std::size_t size) {
    if (received.body.size() >= limit) return false;
    received.body.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  received.result = media_fetch(url, receiver);
  return received;
}

// Answers too slow to go on with: "/silent" never answers, "/stalled-body" sends its head and
// three bytes of 100000, then nothing, and "/trickle" ten bytes every tenth of a second.
void route_slow_answers(TestServer& server) {
  static const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
  server.route("/silent", [](const RecordedRequest&, Exchange& exchange) { exchange.stall(); });
  server.route("/stalled-body", [](const RecordedRequest&, Exchange& exchange) {
    exchange.write(head + "abc");
    exchange.stall();
  });
  server.route("/trickle", [](const RecordedRequest&, Exchange& exchange) {
    exchange.write(head);
    while (exchange.write(std::string(10, 't')) && exchange.pause(100ms)) {
    }
  });
}

class MediaClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    media_client_trust_extra_ca_file(test_support::test_certificates().ca_certificate);
  }
};

TEST_F(MediaClientTest, FetchesWithTheFixedRequestAndOneHandleForTheProcess) {
  EXPECT_EQ(media_client_handle_count(), 0);
  const std::string media = "ID3\0\0\x01 some media bytes"s;
  TestServer server;
  server.route("/media/song.mp3", Response::ok(media, "audio/mpeg"));

  for (int round = 0; round < 2; ++round) {
    const Received received = fetch(server.url("/media/song.mp3?vkey=1#part"));
    EXPECT_TRUE(received.result.responded);
    EXPECT_EQ(received.result.status, 200);
    EXPECT_TRUE(received.result.complete);
    EXPECT_EQ(received.body, media);
    EXPECT_EQ(received.expected_lengths, (std::vector<std::int64_t>{std::int64_t(media.size())}));
    EXPECT_EQ(media_client_handle_count(), 1);
  }
  const RecordedRequest sent = server.last_request();
  EXPECT_EQ(sent.request_line, "GET /media/song.mp3?vkey=1 HTTP/1.0");
  EXPECT_EQ(sent.header_names(),
            (std::vector<std::string>{"Host", "User-Agent", "Accept", "Connection"}));
  EXPECT_EQ(sent.header("Connection"), "keep-alive");
  EXPECT_EQ(sent.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(sent.header("Accept"), "*/*");
}

// A song's cover and media, and the next song's, come over the connection the thread's last
// fetch opened; threads fetching side by side each have one of their own, kept for their
// next fetches.
TEST_F(MediaClientTest, KeepsConnectionsForTheFetchesThatFollow) {
  for (const auto scheme : {TestServer::Scheme::http, TestServer::Scheme::https}) {
    SCOPED_TRACE(scheme == TestServer::Scheme::http ? "http" : "https");
    TestServer server(scheme);
    server.route("/song", Response::ok(std::string(300000, 's')));
    server.route("/cover", Response::ok("cover"));
    for (const char* path : {"/cover", "/song", "/cover", "/song"}) {
      EXPECT_TRUE(fetch(server.url(path)).result.complete) << path;
    }
    EXPECT_EQ(server.connection_count(), 1u);

    // Fetches side by side, as songs saved at once do: each thread keeps its connection for
    // its next fetches.
    constexpr int side_by_side = 3;
    constexpr int fetches_each = 3;
    std::vector<std::thread> threads;
    std::atomic<int> complete{0};
    for (int slot = 0; slot < side_by_side; ++slot) {
      threads.emplace_back([&] {
        for (int round = 0; round < fetches_each; ++round) {
          if (fetch(server.url("/song")).body.size() == 300000) ++complete;
        }
      });
    }
    for (std::thread& running : threads) running.join();
    EXPECT_EQ(complete.load(), side_by_side * fetches_each);
    EXPECT_LE(server.connection_count(), 1u + side_by_side);
    EXPECT_EQ(media_client_handle_count(), 1);
  }
}

TEST_F(MediaClientTest, ReportsTheFinalStatusAfterRedirects) {
  TestServer server;
  TestServer other;
  server.route("/moved", Response::redirect(302, other.url("/gone")));
  server.route("/error", Response::status(500, "Internal Server Error", "oops"));
  other.route("/gone", Response::status(404, "Not Found", "no such media"));
  struct Case {
    const char* name;
    std::string url;
    long status;
    std::string body;
  };
  const Case cases[] = {
      {"redirect to an error page", server.url("/moved"), 404, "no such media"},
      {"server error", server.url("/error"), 500, "oops"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Received received = fetch(c.url);
    EXPECT_TRUE(received.result.responded);
    EXPECT_EQ(received.result.status, c.status);
    EXPECT_TRUE(received.result.complete);
    EXPECT_EQ(received.body, c.body);
    EXPECT_EQ(received.expected_lengths.size(), 1u);  // only for the final response
  }
}

TEST_F(MediaClientTest, OffersTheAddressCredentialsToTheServer) {
  TestServer server;
  server.route("/private", [](const RecordedRequest& request, Exchange& exchange) {
    exchange.send(request.header("Authorization") == "Basic dXNlcjpwYXNz"  // user:pass
                      ? Response::ok("granted")
                      : Response::status(401, "Unauthorized"));
  });
  const Received received =
      fetch("http://user:pass@127.0.0.1:" + std::to_string(server.port()) + "/private");
  EXPECT_EQ(received.result.status, 200);
  EXPECT_EQ(received.body, "granted");
}

TEST_F(MediaClientTest, StopsAtAFailedReadWithTheBytesReadSoFar) {
  TestServer server;
  Response dropped = Response::ok(std::string(40000, 'm'));
  dropped.drop_after_body_bytes = 15000;
  Response chunked = Response::ok(std::string(30000, 'c'));
  chunked.framing = Response::Framing::chunked;
  chunked.piece_size = 10000;
  server.route("/dropped", dropped);
  server.route("/chunked", chunked);

  const Received cut = fetch(server.url("/dropped"));
  EXPECT_TRUE(cut.result.responded);
  EXPECT_FALSE(cut.result.complete);
  EXPECT_EQ(cut.result.failure.kind, FailureKind::cut_short);
  EXPECT_EQ(cut.body, std::string(15000, 'm'));

  server.route("/hung-up", [](const RecordedRequest&, Exchange& exchange) { exchange.close(); });
  const Received hung_up = fetch(server.url("/hung-up"));
  EXPECT_FALSE(hung_up.result.responded);
  EXPECT_EQ(hung_up.result.failure.kind, FailureKind::bad_response);

  const Received refused = fetch(server.url("/chunked"), 10000);  // the receiver says stop
  EXPECT_FALSE(refused.result.complete);
  EXPECT_EQ(refused.result.failure.kind, FailureKind::stopped);
  EXPECT_EQ(refused.body.size(), 10000u);
  EXPECT_EQ(refused.expected_lengths, (std::vector<std::int64_t>{-1}));  // length unknown
}

TEST_F(MediaClientTest, GetsNoResponseFromUnusableAddressesAndTellsWhy) {
  TestServer untrusted(TestServer::Scheme::https_untrusted);
  TestServer secure(TestServer::Scheme::https);
  secure.route("/m", Response::ok("secure media"));
  const std::uint16_t closed_port = test_support::unused_loopback_port();
  struct Case {
    const char* name;
    std::string url;
    FailureKind why;
  };
  const Case cases[] = {
      {"empty", "", FailureKind::invalid_address},
      {"not an address", "no address here", FailureKind::invalid_address},
      {"other scheme", "ftp://127.0.0.1/m.mp3", FailureKind::invalid_address},
      {"only a fragment", "#http://127.0.0.1/", FailureKind::invalid_address},
      {"nobody listening", "http://127.0.0.1:" + std::to_string(closed_port) + "/m.mp3",
       FailureKind::cannot_connect},
      {"no such name", "http://nonexistent.invalid/m.mp3", FailureKind::name_not_resolved},
      {"untrusted certificate", untrusted.url("/m"), FailureKind::certificate_untrusted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const Received received = fetch(c.url);
    EXPECT_FALSE(received.result.responded);
    EXPECT_EQ(received.result.status, 0);
    EXPECT_FALSE(received.result.complete);
    EXPECT_EQ(received.result.failure.kind, c.why);
    EXPECT_EQ(received.body, "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "fails at once, offline too";
  }
  EXPECT_EQ(untrusted.request_count(), 0u);
  // The one handle still fetches after all those failures.
  const Received fetched = fetch(secure.url("/m"));
  EXPECT_EQ(fetched.body, "secure media");
  EXPECT_EQ(fetched.result.failure.kind, FailureKind::none);
}

TEST_F(MediaClientTest, AsksForTheRestOfABodyAndReportsWhatItsHeadSays) {
  const std::string media(10'000, 'r');
  const test_support::MediaVersion version{media, "\"v7\"", "Sat, 12 Dec 2026 10:00:00 GMT"};
  TestServer server;
  server.route("/song.mp3", test_support::resumable_media({.versions = {version}}));
  struct Case {
    const char* name;
    MediaRange range;
    std::optional<std::string> sent_range;
    std::optional<std::string> sent_if_range;
    MediaHead head;
  };
  const Case cases[] = {
      {"the whole body",
       {},
       {},
       {},
       {200, 10'000, "\"v7\"", version.last_modified, "", "audio/mpeg"}},
      {"the rest of that version",
       {.first_byte = 4'000, .if_range = "\"v7\""},
       "bytes=4000-",
       "\"v7\"",
       {206, 6'000, "\"v7\"", version.last_modified, "bytes 4000-9999/10000", "audio/mpeg"}},
      {"the rest of another version",
       {.first_byte = 4'000, .if_range = "\"v6\""},
       "bytes=4000-",
       "\"v6\"",
       {200, 10'000, "\"v7\"", version.last_modified, "", "audio/mpeg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MediaHead> heads;
    std::string body;
    const MediaReceiver receiver{
        .head =
            [&](const MediaHead& head) {
              heads.push_back(head);
              return true;
            },
        .receive =
            [&](const std::uint8_t* data, std::size_t size) {
              body.append(reinterpret_cast<const char*>(data), size);
              return true;
            },
    };
    const MediaFetchResult result = media_fetch(server.url("/song.mp3"), receiver, c.range);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(body.size(), static_cast<std::size_t>(c.head.content_length));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].status, c.head.status);
    EXPECT_EQ(heads[0].content_length, c.head.content_length);
    EXPECT_EQ(heads[0].etag, c.head.etag);
    EXPECT_EQ(heads[0].last_modified, c.head.last_modified);
    EXPECT_EQ(heads[0].content_range, c.head.content_range);
    EXPECT_EQ(heads[0].content_type, c.head.content_type);
    const RecordedRequest sent = server.last_request();
    EXPECT_EQ(sent.header("Range"), c.sent_range);
    EXPECT_EQ(sent.header("If-Range"), c.sent_if_range);
  }
}

// Only a body that the network cut off counts as broken, and so worth fetching on; one that
// the receiver stopped, or that never began, does not.
TEST_F(MediaClientTest, TellsABodyThatBrokeOffFromOneThatWasStopped) {
  const test_support::ShortArrivalLimits limits(
      {.stall = 500ms, .trickle_window = 1000ms, .trickle_bytes = 1024});
  TestServer server;
  route_slow_answers(server);
  Response dropped = Response::ok(std::string(40'000, 'd'));
  dropped.drop_after_body_bytes = 15'000;
  Response chunked_dropped = dropped;
  chunked_dropped.framing = Response::Framing::chunked;
  chunked_dropped.piece_size = 4'000;
  server.route("/dropped", dropped);
  server.route("/chunked-dropped", chunked_dropped);
  server.route("/whole", Response::ok(std::string(40'000, 'w')));
  server.route("/missing", Response::status(404, "Not Found", "none"));
  struct Case {
    const char* path;
    std::size_t receiver_limit;
    bool broke;
  };
  const Case cases[] = {
      {"/dropped", std::string::npos, true},
      {"/chunked-dropped", std::string::npos, true},
      {"/stalled-body", std::string::npos, true},
      {"/trickle", std::string::npos, false},
      {"/whole", std::string::npos, false},
      {"/whole", 10'000, false},  // the receiver said stop
      {"/missing", std::string::npos, false},
      {"/silent", std::string::npos, false},  // nothing began
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Received received = fetch(server.url(c.path), c.receiver_limit);
    EXPECT_EQ(received.result.broke(), c.broke);
  }
}

struct Progress {
  std::int64_t received;
  std::int64_t total;
  bool operator==(const Progress&) const = default;
};

// Fetches `url`, recording every progress report; asks to stop once `stop_after` body bytes
// have been reported.
std::pair<Received, std::vector<Progress>> fetch_with_progress(
    const std::string& url, std::int64_t stop_after = INT64_MAX) {
  Received received;
  std::vector<Progress> reports;
  MediaReceiver receiver;
  receiver.receive = [&](const std::uint8_t* data, std::size_t size) {
    received.body.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  receiver.progress = [&](std::int64_t so_far, std::int64_t total) {
    reports.push_back({so_far, total});
    return so_far < stop_after;
  };
  received.result = media_fetch(url, receiver);
  return {received, reports};
}

TEST_F(MediaClientTest, ReportsProgressWithTheTotalWhenTheServerGivesOne) {
  const std::string media(300'000, 'p');
  Response with_length = Response::ok(media);
  with_length.piece_size = 60'000;
  with_length.delay_per_piece = 20ms;
  Response chunked = with_length;
  chunked.framing = Response::Framing::chunked;
  Response until_close = with_length;
  until_close.framing = Response::Framing::as_given;
  TestServer server;
  server.route("/length", with_length);
  server.route("/chunked", chunked);
  server.route("/until-close", until_close);
  struct Case {
    const char* path;
    std::int64_t total;
  };
  const Case cases[] = {{"/length", 300'000}, {"/chunked", -1}, {"/until-close", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto [received, reports] = fetch_with_progress(server.url(c.path));
    EXPECT_TRUE(received.result.complete);
    EXPECT_EQ(received.body.size(), media.size());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (Progress{300'000, c.total}));
    for (std::size_t i = 1; i < reports.size(); ++i) {
      EXPECT_GE(reports[i].received, reports[i - 1].received);
    }
    for (const Progress& report : reports) {
      if (report.received > 0) {
        EXPECT_EQ(report.total, c.total);  // known from the head on
      }
    }
  }
}

TEST_F(MediaClientTest, ProgressCanStopTheTransfer) {
  Response slow = Response::ok(std::string(100'000, 's'));
  slow.piece_size = 10'000;
  slow.delay_per_piece = 50ms;
  TestServer server;
  server.route("/slow", slow);
  const auto [received, reports] = fetch_with_progress(server.url("/slow"), 1);
  EXPECT_TRUE(received.result.responded);
  EXPECT_FALSE(received.result.complete);
  EXPECT_EQ(received.result.failure.kind, FailureKind::stopped);
  EXPECT_LT(received.body.size(), 100'000u);
}

// The limits hold to within about a second (libcurl's own low-speed check overshoots a
// minute's limit by several seconds); a slow but steady server is not cut off.
TEST_F(MediaClientTest, GivesUpOnAServerThatStallsOrTrickles) {
  const test_support::ShortArrivalLimits limits(
      {.stall = 1000ms, .trickle_window = 1500ms, .trickle_bytes = 1024});
  TestServer server;
  route_slow_answers(server);
  Response steady = Response::ok(std::string(32'000, 'd'));
  steady.piece_size = 4'000;
  steady.delay_per_piece = 200ms;  // 1.6 s in all, 20 KB/s
  server.route("/steady", steady);
  struct Case {
    const char* path;
    FailureReason why;
    std::chrono::milliseconds at_most;
  };
  const Case cases[] = {
      {"/silent", {.kind = FailureKind::server_timeout}, 2500ms},
      {"/stalled-body", {.kind = FailureKind::stalled, .limit_ms = 1000}, 2500ms},
      {"/trickle", {.kind = FailureKind::trickle, .limit_ms = 1500, .limit_bytes = 1024}, 3000ms},
      {"/steady", {.kind = FailureKind::none}, 10000ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = std::chrono::steady_clock::now();
    const Received received = fetch(server.url(c.path));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(received.result.complete, c.why.kind == FailureKind::none);
    EXPECT_EQ(received.result.failure.kind, c.why.kind);
    EXPECT_EQ(received.result.failure.limit_ms, c.why.limit_ms);
    EXPECT_EQ(received.result.failure.limit_bytes, c.why.limit_bytes);
    EXPECT_LT(elapsed, c.at_most);
  }
}

}  // namespace
