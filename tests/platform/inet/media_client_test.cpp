#include "platform/inet/media_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/inet/media_client_testing.h"
#include "tests/support/test_certificates.h"
#include "tests/support/test_server.h"

namespace {

using test_support::Exchange;
using test_support::RecordedRequest;
using test_support::Response;
using test_support::TestServer;
using namespace std::string_literals;

struct Received {
  MediaFetchResult result;
  std::string body;
  std::vector<std::int64_t> expected_lengths;
};

// Fetches `url`, keeping every piece; stops taking bytes once `limit` were taken.
Received fetch(const std::string& url, std::size_t limit = std::string::npos) {
  Received received;
  MediaReceiver receiver;
  receiver.expect = [&](long, std::int64_t length) {
    received.expected_lengths.push_back(length);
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
  EXPECT_EQ(sent.header_names(), (std::vector<std::string>{"Host", "User-Agent", "Accept"}));
  EXPECT_EQ(sent.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(sent.header("Accept"), "*/*");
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
  EXPECT_EQ(cut.body, std::string(15000, 'm'));

  const Received refused = fetch(server.url("/chunked"), 10000);  // the receiver says stop
  EXPECT_FALSE(refused.result.complete);
  EXPECT_EQ(refused.body.size(), 10000u);
  EXPECT_EQ(refused.expected_lengths, (std::vector<std::int64_t>{-1}));  // length unknown
}

TEST_F(MediaClientTest, GetsNoResponseFromUnusableAddresses) {
  TestServer untrusted(TestServer::Scheme::https_untrusted);
  TestServer secure(TestServer::Scheme::https);
  secure.route("/m", Response::ok("secure media"));
  const std::uint16_t closed_port = test_support::unused_loopback_port();
  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not an address", "no address here"},
      {"other scheme", "ftp://127.0.0.1/m.mp3"},
      {"only a fragment", "#http://127.0.0.1/"},
      {"nobody listening", "http://127.0.0.1:" + std::to_string(closed_port) + "/m.mp3"},
      {"untrusted certificate", untrusted.url("/m")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Received received = fetch(c.url);
    EXPECT_FALSE(received.result.responded);
    EXPECT_EQ(received.result.status, 0);
    EXPECT_FALSE(received.result.complete);
    EXPECT_EQ(received.body, "");
  }
  EXPECT_EQ(untrusted.request_count(), 0u);
  // The one handle still fetches after all those failures.
  EXPECT_EQ(fetch(secure.url("/m")).body, "secure media");
}

}  // namespace
