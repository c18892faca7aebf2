// download_file against a local HTTP server: only a complete successful body counts.
#include "app/command/transfer/download_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/command/short_retry_delays.h"
#include "tests/support/resumable_media.h"
#include "tests/support/test_server.h"

namespace {

using test_support::Response;
using test_support::TestServer;

// Copies the bytes into a std::string, so the checks below compare byte for byte, the embedded NUL
// included.
std::string as_string(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(DownloadFile, GivesTheBodyOfACompleteSuccessfulResponseOnly) {
  const test_support::ShortRetryDelays retry_soon;
  // The explicit length 8 keeps the NUL and the bytes after it, so the 100008-byte body has a NUL,
  // a 0xFF and CR LF near its start and must still come back unchanged.
  const std::string media = std::string("ID3\0\x01\xff\r\n", 8) + std::string(100'000, 'm');
  Response chunked = Response::ok(media, "audio/mpeg");
  chunked.framing = Response::Framing::chunked;
  // With pieces of 4096 bytes the 100008-byte body arrives as 25 pieces, the last one 1704 bytes.
  chunked.piece_size = 4096;
  Response dropped = Response::ok(media, "audio/mpeg");
  // Every request to this route stops after 5000 body bytes, so no attempt completes and the case
  // expects an empty result rather than those 5000 bytes.
  dropped.drop_after_body_bytes = 5'000;

  TestServer server;
  server.route("/length", Response::ok(media, "audio/mpeg"));
  server.route("/chunked", chunked);
  // The raw response has neither Content-Length nor chunked framing, so the server's close is the
  // only end of the body.
  server.route("/until-close",
               [&media](const test_support::RecordedRequest&, test_support::Exchange& exchange) {
                 exchange.write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + media);
                 exchange.close();  // the end of the connection ends the body
               });
  server.route("/moved", Response::redirect(302, "/length"));
  server.route("/partial", Response::status(206, "Partial Content", "abc"));
  server.route("/not-found", Response::status(404, "Not Found", "<html>not found</html>"));
  server.route("/error", Response::status(500, "Internal Server Error", "oops"));
  server.route("/dropped", dropped);
  server.route("/empty", Response::ok("", "audio/mpeg"));
  const test_support::MediaVersion version{media, "\"m1\"", ""};
  server.route("/resumed",
               test_support::resumable_media({.versions = {version}, .drops_at = {50'000}}));
  // The first version, 100000 'x' bytes, breaks at 50000 and the second is media; the expected
  // result is media alone, so none of the 'x' bytes may remain in it.
  server.route("/started-over",
               test_support::resumable_media(
                   {.versions = {{std::string(100'000, 'x'), "\"x1\"", ""}, version},
                    .drops_at = {50'000}}));

  struct Case {
    const char* name;
    std::string address;
    std::string expected;
  };
  // An empty expected body marks a failed download; the fragment case still reaches the /length
  // route, so the part after '#' is not sent.
  const Case cases[] = {
      {"content length", server.url("/length"), media},
      {"chunked", server.url("/chunked"), media},
      {"until the connection closes", server.url("/until-close"), media},
      {"redirect followed", server.url("/moved"), media},
      {"fragment dropped", server.url("/length#t=10"), media},
      {"other 2xx status", server.url("/partial"), "abc"},
      {"error status 404", server.url("/not-found"), ""},
      {"error status 500", server.url("/error"), ""},
      {"broken and resumed", server.url("/resumed"), media},
      {"broken and started over with another version", server.url("/started-over"), media},
      {"body cut short every time", server.url("/dropped"), ""},
      {"empty body", server.url("/empty"), ""},
      {"refused connection",
       "http://127.0.0.1:" + std::to_string(test_support::unused_loopback_port()) + "/length", ""},
      {"unsupported scheme", "ftp://" + server.host_port() + "/length", ""},
      {"no address at all", "not an address", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = as_string(download_file(c.address));
    // Sizes are compared first for a short failure message; the body is checked with EXPECT_TRUE
    // so a mismatch does not print two 100008-byte strings.
    EXPECT_EQ(body.size(), c.expected.size());
    EXPECT_TRUE(body == c.expected);
  }
}

TEST(DownloadFile, AnEmptyAddressMakesNoRequest) {
  TestServer server;
  EXPECT_TRUE(download_file("").empty());
  // Zero connections shows the empty address fails before any request, not just with an empty
  // result.
  EXPECT_EQ(server.connection_count(), 0u);
}

}  // namespace
