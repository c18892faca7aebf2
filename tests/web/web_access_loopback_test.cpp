// web_access against the local test server: what arrives on the wire and what comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_server.h"
#include "tests/web/balanced_test.h"
#include "text/literal.h"
#include "web/event_pump.h"
#include "web/web_access.h"

namespace {

using test_support::Exchange;
using test_support::RecordedRequest;
using test_support::Response;
using test_support::TestServer;

// Each test starts its own loopback server; BalancedWebTest is shared with the capture tests.
class WebAccessLoopback : public BalancedWebTest {
 protected:
  TestServer server;
};

// The headers are compared as an ordered list, so adding, dropping, reordering or changing any
// default header fails this test.
TEST_F(WebAccessLoopback, DefaultGetSendsExactlyTheDefaultHeaderBlock) {
  server.route("/page", Response::ok("<html>vkey</html>", "text/html"));
  Text status;
  const Text page = web_access({.address = server.url("/page?x=1"), .status_text = &status});
  EXPECT_EQ(page, "<html>vkey</html>");
  EXPECT_EQ(status, "200 OK");

  const RecordedRequest request = server.last_request();
  // The query string is carried through into the request line unchanged.
  EXPECT_EQ(request.request_line, "GET /page?x=1 HTTP/1.1");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Host", server.host_port()},
      {"User-Agent", "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"},
      {"Accept", "text/html, application/xhtml+xml, */*"},
      {"Accept-Encoding", "gbk, GB2312"},
      {"Accept-Language", "zh-cn"},
      {"Content-Type", "application/x-www-form-urlencoded"},
      {"Cache-Control", "no-cache"},
  };
  EXPECT_EQ(request.headers, expected);
  EXPECT_EQ(request.body, "");
}

// Methods 0 to 3 map to GET, POST, HEAD and PUT. Every one sends the body with Content-Length 3
// for "a=1"; only HEAD gets no body back, because a HEAD response carries none.
TEST_F(WebAccessLoopback, EachMethodSendsItsVerbAndTheBody) {
  server.route("/echo", [](const RecordedRequest& request, Exchange& exchange) {
    exchange.send(Response::ok(request.method + ":" + request.body));
  });
  struct Case {
    std::int32_t method;
    const char* verb;
    bool has_body_back;
  };
  const Case cases[] = {{0, "GET", true}, {1, "POST", true}, {2, "HEAD", false}, {3, "PUT", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb);
    const Text page =
        web_access({.address = server.url("/echo"), .method = c.method, .request_body = "a=1"});
    const RecordedRequest request = server.last_request();
    EXPECT_EQ(request.method, c.verb);
    EXPECT_EQ(request.body, "a=1");
    EXPECT_EQ(request.header("Content-Length"), "3");
    EXPECT_EQ(page, c.has_body_back ? std::string(c.verb) + ":a=1" : "");
  }
}

// The extra headers are separated by CRLF. A caller's user-agent, written in any case, replaces
// the default one rather than adding a second, as header_count confirms.
TEST_F(WebAccessLoopback, ExtraHeadersAndCookiesArriveAsGiven) {
  server.route("/h", Response::ok("ok"));
  Text cookies = "sid=1; uid=2";
  web_access({.address = server.url("/h"),
              .cookies = &cookies,
              .extra_headers = "X-Test: yes\r\nuser-agent: mine"});
  const RecordedRequest request = server.last_request();
  EXPECT_EQ(request.header("X-Test"), "yes");
  EXPECT_EQ(request.header("User-Agent"), "mine");
  EXPECT_EQ(request.header_count("User-Agent"), 1u);
  // The supplied cookie text is sent as the Cookie header word for word.
  EXPECT_EQ(request.header("Cookie"), "sid=1; uid=2");
}

// The first call follows the 302 to /new; the second, with redirects turned off, returns the
// redirect's own empty body.
TEST_F(WebAccessLoopback, RedirectsAreFollowedUnlessTurnedOff) {
  server.route("/old", Response::redirect(302, "/new"));
  server.route("/new", Response::ok("arrived"));

  EXPECT_EQ(web_access({.address = server.url("/old")}), "arrived");
  EXPECT_EQ(server.last_request().path, "/new");

  // Clearing first means the count below covers only the second call, so one request proves the
  // redirect was not followed.
  server.clear_requests();
  Text status;
  Text redirect = "caller's";
  const Text page = web_access({.address = server.url("/old"),
                                .no_redirect = true,
                                .redirect_address = &redirect,
                                .status_text = &status});
  EXPECT_EQ(page, "");
  EXPECT_EQ(status, "302 Found");
  EXPECT_EQ(redirect, "/new");
  EXPECT_EQ(server.request_count(), 1u);
}

TEST_F(WebAccessLoopback, AProxyReceivesTheAbsoluteRequestAndItsCredentials) {
  TestServer proxy;
  // The fallback answers every target, so origin.test never has to resolve: the request only
  // reaches the proxy.
  proxy.fallback(
      [](const RecordedRequest&, Exchange& exchange) { exchange.send(Response::ok("via proxy")); });
  const Text page = web_access({.address = "http://origin.test:81/through?q=1",
                                .proxy = proxy.host_port(),
                                .proxy_user_name = "pu",
                                .proxy_password = "pp"});
  EXPECT_EQ(page, "via proxy");
  const RecordedRequest request = proxy.last_request();
  // Through a proxy, the request line carries the absolute address with its port and query.
  EXPECT_EQ(request.target, "http://origin.test:81/through?q=1");
  EXPECT_EQ(request.header("Proxy-Authorization"), "Basic cHU6cHA=");
}

// Without the matching Authorization header the route answers 401, and that body comes back as the
// page, so a 401 status is not treated as a failed request.
TEST_F(WebAccessLoopback, ServerCredentialsGoAsBasicAuthentication) {
  server.route("/secret", [](const RecordedRequest& request, Exchange& exchange) {
    if (request.header("Authorization") == "Basic dXNlcjpwYXNz") {
      exchange.send(Response::ok("welcome"));
    } else {
      exchange.send(Response::status(401, "Unauthorized", "who?")
                        .with_header("WWW-Authenticate: Basic realm=\"t\""));
    }
  });
  EXPECT_EQ(web_access({.address = server.url("/secret"), .user_name = "user", .password = "pass"}),
            "welcome");
  Text status;
  EXPECT_EQ(web_access({.address = server.url("/secret"), .status_text = &status}), "who?");
  EXPECT_EQ(status, "401 Unauthorized");
}

TEST_F(WebAccessLoopback, AStalledServerTimesOut) {
  server.route("/stall", [](const RecordedRequest&, Exchange& exchange) { exchange.stall(); });
  Text status;
  const Text page =
      web_access({.address = server.url("/stall"), .timeout_seconds = 1, .status_text = &status});
  EXPECT_EQ(page, "");
  EXPECT_EQ(status, gbk_literal(u8"712 服务器未响应!"));
}

// No wait reaches the time-out, but the page as a whole may take at most twice as long.
TEST_F(WebAccessLoopback, ATricklingPageIsCutOffByTheTimeOut) {
  Response trickle = Response::ok(std::string(100, 't'));
  trickle.piece_size = 1;
  trickle.delay_per_piece = std::chrono::milliseconds(100);  // 10 s for the whole page
  server.route("/trickle", trickle);
  const Text page = web_access({.address = server.url("/trickle"), .timeout_seconds = 1});
  EXPECT_LT(page.size(), 100u);
  EXPECT_EQ(page, std::string(page.size(), 't'));
}

// A page whose length was not announced can only tell how little of it came in time.
TEST_F(WebAccessLoopback, ATricklingPageOfUnannouncedLengthTellsHowLittleCame) {
  Response trickle = Response::ok(std::string(100, 't'));
  trickle.framing = Response::Framing::chunked;
  trickle.piece_size = 1;
  trickle.delay_per_piece = std::chrono::milliseconds(100);  // 10 s for the whole page
  server.route("/trickle", trickle);
  std::optional<WebAccessFailure> failure;
  const Text page =
      web_access({.address = server.url("/trickle"), .timeout_seconds = 1, .failure = &failure});
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->stage, RequestFailure::reading);
  EXPECT_EQ(failure->reason.kind, FailureKind::trickle);
  // Twice the 1 s time-out gives 2000 ms.
  EXPECT_EQ(failure->reason.limit_ms, 2000);
  // Fewer than one byte more than those that came.
  EXPECT_EQ(failure->reason.limit_bytes, static_cast<std::int64_t>(page.size()) + 1);
}

// 1000 bytes are sent in pieces of 100 and the connection drops after 300, so both the page and
// the bytes hold exactly those 300.
TEST_F(WebAccessLoopback, ABodyCutShortReturnsTheBytesThatArrived) {
  Response response = Response::ok(std::string(1000, 'x'));
  response.piece_size = 100;
  response.drop_after_body_bytes = 300;
  server.route("/cut", response);
  Text status;
  Bytes bytes;
  const Text page =
      web_access({.address = server.url("/cut"), .status_text = &status, .returned_bytes = &bytes});
  EXPECT_EQ(page, std::string(300, 'x'));
  EXPECT_EQ(bytes.size(), 300u);
  // The headers were read, so the status line's text replaces the read failure's message.
  EXPECT_EQ(status, "200 OK");
}

TEST_F(WebAccessLoopback, EmptyOrMalformedAddressesFailAtCracking) {
  // No scheme, an unsupported scheme, an empty address and an empty host all stop before anything
  // is sent.
  for (const char* address : {"", "no scheme", "ftp://127.0.0.1/", "http://"}) {
    SCOPED_TRACE(address);
    Text status;
    EXPECT_EQ(web_access({.address = address, .status_text = &status}), "");
    EXPECT_EQ(status, gbk_literal(u8"701 解析URL地址失败!"));
  }
}

// The stage that failed and, where the server was waited on, why: beside the status text,
// which keeps the stage's message. A body that ends early says how, with the limit it passed,
// just as the transfer knew it.
TEST_F(WebAccessLoopback, AFailedStageTellsWhyBesideItsMessage) {
  // Serves a certificate that is not trusted, for the certificate row.
  TestServer untrusted(TestServer::Scheme::https_untrusted);
  server.route("/stall", [](const RecordedRequest&, Exchange& exchange) { exchange.stall(); });
  Response cut = Response::ok(std::string(1000, 'x'));
  cut.drop_after_body_bytes = 300;
  server.route("/cut", cut);
  server.route("/stall-body", [](const RecordedRequest&, Exchange& exchange) {
    // Headers announce 10 bytes but only 3 follow before the stall, so the read waits out the 1 s
    // time-out: stalled with a 1000 ms limit.
    exchange.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    exchange.stall();
  });
  Response trickle = Response::ok(std::string(100, 't'));
  trickle.piece_size = 1;
  trickle.delay_per_piece = std::chrono::milliseconds(100);  // never 1 s without a byte
  server.route("/trickle", trickle);
  // Nothing listens on this port, so the connection is refused.
  const std::uint16_t closed_port = test_support::unused_loopback_port();
  struct Case {
    const char* name;
    std::string address;
    RequestFailure stage;
    FailureKind why;
    const char8_t* status;
    std::int32_t timeout_seconds = 0;  // the usual 30 s
    // The limit that a body which came too slowly passed.
    std::int64_t limit_ms = 0;
    std::int64_t limit_bytes = 0;
  };
  // The trickle row announces 100 bytes, so its byte limit is the full length; the chunked test
  // above reports only what came plus one.
  const Case cases[] = {
      {"not an address", "no scheme", RequestFailure::url_cracking, FailureKind::none,
       u8"701 解析URL地址失败!"},
      {"nobody listening", "http://127.0.0.1:" + std::to_string(closed_port) + "/",
       RequestFailure::sending, FailureKind::cannot_connect, u8"711 发送请求失败!"},
      {"no such name", "http://nonexistent.invalid/", RequestFailure::sending,
       FailureKind::name_not_resolved, u8"711 发送请求失败!"},
      {"untrusted certificate", untrusted.url("/"), RequestFailure::sending,
       FailureKind::certificate_untrusted, u8"711 发送请求失败!"},
      {"no answer", server.url("/stall"), RequestFailure::response, FailureKind::server_timeout,
       u8"712 服务器未响应!", 1},
      // The headers were read, so the status line's text replaces the read failure's message.
      {"body cut short", server.url("/cut"), RequestFailure::reading, FailureKind::cut_short,
       u8"200 OK"},
      {"body stalled", server.url("/stall-body"), RequestFailure::reading, FailureKind::stalled,
       u8"200 OK", 1, 1000},
      // The whole response may take twice the time-out; by then not all 100 bytes were there.
      {"body trickling", server.url("/trickle"), RequestFailure::reading, FailureKind::trickle,
       u8"200 OK", 1, 2000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text status;
    std::optional<WebAccessFailure> failure;
    web_access({.address = c.address,
                .timeout_seconds = c.timeout_seconds,
                .status_text = &status,
                .failure = &failure});
    EXPECT_EQ(status, gbk_literal(c.status));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->stage, c.stage);
    EXPECT_EQ(failure->reason.kind, c.why);
    EXPECT_EQ(failure->reason.limit_ms, c.limit_ms);
    EXPECT_EQ(failure->reason.limit_bytes, c.limit_bytes);
  }
  // A request that succeeds leaves the failure variable empty.
  std::optional<WebAccessFailure> failure;
  server.route("/page", Response::ok("page"));
  EXPECT_EQ(web_access({.address = server.url("/page"), .failure = &failure}), "page");
  EXPECT_FALSE(failure.has_value()) << "left as it was";
}

// A handler run by the pump starts a second request; it completes before the first does.
TEST_F(WebAccessLoopback, ANestedRequestFromThePumpCompletes) {
  server.route("/outer", Response::ok("outer page"));
  server.route("/inner", Response::ok("inner page"));
  // Statics, because the pump lambda captures nothing. They are reset on every run because they
  // keep their values if the test is repeated.
  static TestServer* nested_server = nullptr;
  static Text nested_page;
  static bool nested_started = false;
  nested_server = &server;
  nested_page.clear();
  nested_started = false;
  set_event_pump([] {
    // Only the first pump run starts the inner request; without the flag the inner request's own
    // pumping would start yet another one.
    if (nested_started) return;
    nested_started = true;
    nested_page = web_access({.address = nested_server->url("/inner")});
  });
  EXPECT_EQ(web_access({.address = server.url("/outer")}), "outer page");
  EXPECT_EQ(nested_page, "inner page");
}

}  // namespace
