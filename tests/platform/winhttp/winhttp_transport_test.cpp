// How requests travel: redirects, the session's cookie store, basic authentication to the
// server and the proxy, proxies, time-outs and TLS.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/base/last_error.h"
#include "platform/base/waiting_hook.h"
#include "platform/winhttp/winhttp_failure.h"
#include "tests/platform/winhttp/winhttp_client.h"
#include "tests/platform/winhttp/winhttp_fixture.h"
#include "tests/support/test_server.h"

namespace {

using test_support::Exchange;
using test_support::RecordedRequest;
using test_support::Response;
using test_support::TestServer;
using namespace std::chrono_literals;

using TransportTest = WinHttpTest;

// A GET with all four time-outs set to `timeout_ms`.
ClientResult get_with_timeouts(const std::string& url, int timeout_ms) {
  ClientRequest request;
  request.url = to_utf16(url);
  request.timeout_ms = timeout_ms;
  return run_request(request);
}

// Returns the text up to the first CRLF. An empty raw head yields an empty string, which is what
// failed cases compare against.
std::u16string status_line(const ClientResult& result) {
  return result.raw_headers.substr(0, result.raw_headers.find(u"\r\n"));
}

// Each request has a session of its own, and a thread's requests one after another reuse the
// connection the last one opened; requests on two threads at once each have their own, and
// a connection through a proxy serves one request.
TEST_F(TransportTest, AThreadsRequestsReuseItsConnections) {
  for (const auto scheme : {TestServer::Scheme::http, TestServer::Scheme::https}) {
    SCOPED_TRACE(scheme == TestServer::Scheme::http ? "http" : "https");
    TestServer server(scheme);
    server.route("/page", Response::ok("page"));
    ClientRequest request;
    request.url = to_utf16(server.url("/page"));
    for (int round = 0; round < 3; ++round) EXPECT_EQ(run_request(request).body, "page");
    // Three requests in a row, each on its own session, share a single server connection.
    EXPECT_EQ(server.connection_count(), 1u);

    std::thread other([&] { EXPECT_EQ(run_request(request).body, "page"); });
    EXPECT_EQ(run_request(request).body, "page");
    other.join();
    EXPECT_LE(server.connection_count(), 2u);
  }
  // The origin name is never resolved, because the request line goes to the proxy.
  TestServer proxy;  // answers for any origin
  proxy.route("/page", Response::ok("page"));
  ClientRequest proxied;
  proxied.url = u"http://songs.example/page";
  proxied.access_type = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  proxied.proxy = to_utf16(proxy.host_port());
  for (int round = 0; round < 2; ++round) EXPECT_EQ(run_request(proxied).body, "page");
  // Two proxied requests open two connections, one for each.
  EXPECT_EQ(proxy.connection_count(), 2u);
}

// Covers relative, absolute and chained redirects, switching scheme, disabling redirects, and a
// redirect loop.
TEST_F(TransportTest, FollowsRedirectsUnlessTheyAreDisabled) {
  TestServer server;
  TestServer secure(TestServer::Scheme::https);
  server.route("/relative", Response::redirect(302, "/target"));
  server.route("/absolute", Response::redirect(301, server.url("/target")));
  server.route("/chain", Response::redirect(302, "/relative"));
  server.route("/loop", Response::redirect(302, "/loop"));
  server.route("/to-https", Response::redirect(302, secure.url("/target")));
  server.route("/target", Response::ok("arrived"));
  secure.route("/target", Response::ok("arrived securely"));
  secure.route("/to-http", Response::redirect(302, server.url("/target")));
  struct Case {
    const char* name;
    std::string url;
    bool disable_redirects;
    std::string failed_at;
    DWORD error;
    std::u16string status;
    std::string body;
  };
  // Going from https to http is refused, while http to https is followed. With redirects disabled,
  // the 302 itself is the result, with an empty body.
  const Case cases[] = {
      {"relative", server.url("/relative"), false, "", 0, u"HTTP/1.1 200 OK", "arrived"},
      {"absolute", server.url("/absolute"), false, "", 0, u"HTTP/1.1 200 OK", "arrived"},
      {"chain", server.url("/chain"), false, "", 0, u"HTTP/1.1 200 OK", "arrived"},
      {"disabled", server.url("/relative"), true, "", 0, u"HTTP/1.1 302 Found", ""},
      {"http to https", server.url("/to-https"), false, "", 0, u"HTTP/1.1 200 OK",
       "arrived securely"},
      {"https to http refused", secure.url("/to-http"), false, "WinHttpReceiveResponse",
       ERROR_WINHTTP_REDIRECT_FAILED, u"", ""},
      {"endless", server.url("/loop"), false, "WinHttpReceiveResponse",
       ERROR_WINHTTP_REDIRECT_FAILED, u"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRequest request;
    request.url = to_utf16(c.url);
    request.disable_redirects = c.disable_redirects;
    const ClientResult result = run_request(request);
    EXPECT_EQ(result.failed_at, c.failed_at);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(status_line(result), c.status);
    EXPECT_EQ(result.body, c.body);
  }
  // The request count is cleared so that it counts only the single loop run below.
  server.clear_requests();
  ClientRequest loop;
  loop.url = to_utf16(server.url("/loop"));
  run_request(loop);
  EXPECT_EQ(server.request_count(), 11u);  // the first request and ten redirects
}

TEST_F(TransportTest, KeepsCookiesPerSessionUnlessTheyAreDisabled) {
  TestServer server;
  server.route("/login",
               Response::redirect(302, "/home").with_header("Set-Cookie: session=abc; Path=/"));
  // The reply echoes the Cookie header the server received, or "(none)" when there was none.
  server.route("/home", [](const RecordedRequest& request, Exchange& exchange) {
    exchange.send(Response::ok(request.header("Cookie").value_or("(none)")));
  });
  struct Case {
    const char* name;
    bool disable_cookies;
    std::string during_redirect;
    std::string next_request;
  };
  // during_redirect checks the cookie set by /login and sent when the client follows its redirect
  // to /home. next_request checks the second request made on the same session.
  for (const Case& c : {Case{"store on", false, "session=abc", "session=abc"},
                        Case{"store off", true, "(none)", "(none)"}}) {
    SCOPED_TRACE(c.name);
    ClientRequest login;
    login.url = to_utf16(server.url("/login"));
    login.disable_cookies = c.disable_cookies;
    ClientRequest home = login;
    home.url = to_utf16(server.url("/home"));
    // Both requests share one session, which is what lets the cookie store carry over.
    const auto results = run_requests_in_one_session({login, home});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].body, c.during_redirect);
    EXPECT_EQ(results[1].body, c.next_request);
  }
  ClientRequest fresh;  // another session starts with an empty store
  fresh.url = to_utf16(server.url("/home"));
  EXPECT_EQ(run_request(fresh).body, "(none)");
}

// Credentials are sent with the first request, with no wait for a challenge. A wrong or missing
// pair therefore ends at the server's 401.
TEST_F(TransportTest, SendsBasicCredentialsWithTheRequestItself) {
  TestServer server;
  server.route("/private", [](const RecordedRequest& request, Exchange& exchange) {
    if (request.header("Authorization") == "Basic dXNlcjpwYXNz") {  // user:pass
      exchange.send(Response::ok("welcome"));
    } else {
      exchange.send(Response::status(401, "Unauthorized", "who are you")
                        .with_header("WWW-Authenticate: Basic realm=\"test\""));
    }
  });
  struct Case {
    const char* name;
    std::u16string user, password;
    std::u16string status;
    std::string body;
  };
  const Case cases[] = {
      {"right credentials", u"user", u"pass", u"HTTP/1.1 200 OK", "welcome"},
      {"wrong credentials", u"user", u"nope", u"HTTP/1.1 401 Unauthorized", "who are you"},
      {"no credentials", u"", u"", u"HTTP/1.1 401 Unauthorized", "who are you"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clear_requests();
    ClientRequest request;
    request.url = to_utf16(server.url("/private"));
    request.user = c.user;
    request.password = c.password;
    const ClientResult result = run_request(request);
    ASSERT_EQ(result.failed_at, "");
    EXPECT_EQ(status_line(result), c.status);
    EXPECT_EQ(result.body, c.body);
    EXPECT_EQ(server.request_count(), 1u);  // no second round after the challenge
  }
}

TEST_F(TransportTest, GoesThroughANamedProxyInEitherForm) {
  TestServer proxy;
  proxy.route("/page", [](const RecordedRequest& request, Exchange& exchange) {
    // A request with no Proxy-Authorization header is let through. Only a header that differs from
    // the one expected in the credentials case gets a 407.
    if (request.header("Proxy-Authorization").value_or("Basic cHU6cHA=") != "Basic cHU6cHA=") {
      exchange.send(Response::status(407, "Proxy Authentication Required")
                        .with_header("Proxy-Authenticate: Basic realm=\"proxy\""));
      return;
    }
    exchange.send(Response::ok("via proxy"));
  });
  struct Case {
    const char* name;
    std::u16string proxy_name;
    std::u16string proxy_user, proxy_password;
    std::u16string status;
    std::optional<std::string> proxy_authorization;
  };
  const std::u16string at = to_utf16(proxy.host_port());
  const Case cases[] = {
      {"host:port", at, u"", u"", u"HTTP/1.1 200 OK", std::nullopt},
      {"http=host:port", u"http=" + at, u"", u"", u"HTTP/1.1 200 OK", std::nullopt},
      {"with credentials", at, u"pu", u"pp", u"HTTP/1.1 200 OK", "Basic cHU6cHA="},
      {"wrong credentials", at, u"pu", u"x", u"HTTP/1.1 407 Proxy Authentication Required",
       "Basic cHU6eA=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRequest request;
    request.url = u"http://origin.test:8000/page?q=1";
    request.access_type = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    request.proxy = c.proxy_name;
    request.proxy_user = c.proxy_user;
    request.proxy_password = c.proxy_password;
    const ClientResult result = run_request(request);
    ASSERT_EQ(result.failed_at, "");
    EXPECT_EQ(status_line(result), c.status);
    const RecordedRequest sent = proxy.last_request();
    // Through a proxy the request line carries the absolute address, and Host names the origin,
    // not the proxy.
    EXPECT_EQ(sent.target, "http://origin.test:8000/page?q=1");
    EXPECT_EQ(sent.header("Host"), "origin.test:8000");
    EXPECT_EQ(sent.header("Proxy-Authorization"), c.proxy_authorization);
    EXPECT_EQ(sent.header_count("Proxy-Connection"), 0u);
  }

  // A proxy named for https only leaves http addresses direct.
  TestServer origin;
  ClientRequest direct;
  direct.url = to_utf16(origin.url("/direct"));
  direct.access_type = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  // Because the proxy is named only for https, this http request goes straight to the origin.
  direct.proxy = u"https=" + at;
  ASSERT_EQ(run_request(direct).failed_at, "");
  EXPECT_EQ(origin.last_request().target, "/direct");
}

// For https the client sends CONNECT to the proxy with the proxy credentials. The request inside
// the tunnel does not carry them.
TEST_F(TransportTest, TunnelsHttpsThroughTheProxyWithItsCredentials) {
  TestServer proxy;
  TestServer origin(TestServer::Scheme::https);
  origin.route("/secret", Response::ok("tunnelled"));
  ClientRequest request;
  request.url = to_utf16(origin.url("/secret"));
  request.access_type = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  request.proxy = to_utf16(proxy.host_port());
  request.proxy_user = u"pu";
  request.proxy_password = u"pp";
  const ClientResult result = run_request(request);
  ASSERT_EQ(result.failed_at, "");
  EXPECT_EQ(result.body, "tunnelled");
  const RecordedRequest connect = proxy.last_request();
  EXPECT_EQ(connect.request_line, "CONNECT " + origin.host_port() + " HTTP/1.1");
  EXPECT_EQ(connect.header("Proxy-Authorization"), "Basic cHU6cHA=");
  EXPECT_EQ(origin.last_request().header_count("Proxy-Authorization"), 0u);

  // Routing the CONNECT target to a 407 refuses the tunnel. The send then fails with
  // CANNOT_CONNECT, and the origin sees no new request.
  proxy.route(origin.host_port(), Response::status(407, "Proxy Authentication Required"));
  const ClientResult refused = run_request(request);
  EXPECT_EQ(refused.failed_at, "WinHttpSendRequest");
  EXPECT_EQ(refused.error, ERROR_WINHTTP_CANNOT_CONNECT);
  EXPECT_EQ(origin.request_count(), 1u);
}

TEST_F(TransportTest, ReceiveTimeOutBoundsEachWaitNotTheWholeTransfer) {
  TestServer server;
  server.route("/stall-head", [](const RecordedRequest&, Exchange& exchange) { exchange.stall(); });
  server.route("/stall-body", [](const RecordedRequest&, Exchange& exchange) {
    exchange.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    exchange.stall();
  });
  Response slow = Response::ok("0123456789");
  slow.piece_size = 2;
  slow.delay_per_piece = 300ms;  // 1.5 s in all, never 1 s without a byte
  server.route("/slow", slow);
  struct Case {
    const char* path;
    std::string failed_at;
    DWORD error;
    FailureReason why;
    std::string body;
  };
  // A stall before the head is reported as server_timeout. A stall inside the body is reported as
  // stalled, with the 1000 ms limit, and keeps the three bytes that did arrive.
  const Case cases[] = {
      {"/stall-head",
       "WinHttpReceiveResponse",
       ERROR_WINHTTP_TIMEOUT,
       {.kind = FailureKind::server_timeout},
       ""},
      {"/stall-body",
       "WinHttpQueryDataAvailable",
       ERROR_WINHTTP_TIMEOUT,
       {.kind = FailureKind::stalled, .limit_ms = 1000},
       "abc"},
      {"/slow", "", 0, {}, "0123456789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The 1000 ms time-out applies to each wait. /slow takes longer than that in all but still
    // succeeds.
    const ClientResult result = get_with_timeouts(server.url(c.path), 1000);
    EXPECT_EQ(result.failed_at, c.failed_at);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.reason.kind, c.why.kind);
    EXPECT_EQ(result.reason.limit_ms, c.why.limit_ms);
    EXPECT_EQ(result.body, c.body);
  }
}

// Each byte comes well within the receive time-out, so only a bound on the whole response
// ends these: twice the receive time-out.
TEST_F(TransportTest, ATricklingResponseIsBoundedAsAWhole) {
  TestServer server;
  server.route("/trickle-head", [](const RecordedRequest&, Exchange& exchange) {
    // The handler returns as soon as a write or a pause fails, which is the case once the client
    // has given up.
    for (const char byte : std::string("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx")) {
      if (!exchange.write(std::string(1, byte)) || !exchange.pause(100ms)) return;
    }
  });
  Response trickling_body = Response::ok(std::string(100, 'b'));
  trickling_body.piece_size = 1;
  trickling_body.delay_per_piece = 100ms;
  server.route("/trickle-body", trickling_body);

  // At one byte per 100 ms, the roughly 39-byte head would take close to four seconds, well past
  // the 1000 ms bound.
  const ClientResult head = get_with_timeouts(server.url("/trickle-head"), 500);
  EXPECT_EQ(head.failed_at, "WinHttpReceiveResponse");
  EXPECT_EQ(head.error, ERROR_WINHTTP_TIMEOUT);
  EXPECT_EQ(head.reason.kind, FailureKind::server_timeout);
  const ClientResult body = get_with_timeouts(server.url("/trickle-body"), 500);
  EXPECT_EQ(body.failed_at, "WinHttpQueryDataAvailable");
  EXPECT_EQ(body.error, ERROR_WINHTTP_TIMEOUT);
  EXPECT_LT(body.body.size(), 100u);
  // Not all of the 100 bytes the head announced were there by the bound.
  EXPECT_EQ(body.reason.kind, FailureKind::trickle);
  // limit_ms is twice the 500 ms time-out, and limit_bytes is the length the head announced.
  EXPECT_EQ(body.reason.limit_ms, 1000);
  EXPECT_EQ(body.reason.limit_bytes, 100);
}

// A failed call's reason comes with its code and goes with it: a code set alone afterwards,
// as the calls of a substitute table set theirs, is told by what that code says.
TEST_F(TransportTest, AFailuresReasonBelongsToItsCode) {
  // A connection cut after 300 of 1000 bytes is reported as cut_short, and the 300 bytes are kept.
  TestServer server;
  Response cut = Response::ok(std::string(1000, 'x'));
  cut.drop_after_body_bytes = 300;
  server.route("/cut", cut);
  const ClientResult result = get_with_timeouts(server.url("/cut"), 5000);
  EXPECT_EQ(result.error, ERROR_WINHTTP_CONNECTION_ERROR);
  EXPECT_EQ(result.reason.kind, FailureKind::cut_short);
  EXPECT_EQ(result.body, std::string(300, 'x'));

  // When only the code is set, the reason is derived from that code.
  SetLastError(ERROR_WINHTTP_TIMEOUT);
  EXPECT_EQ(winhttp_last_failure().kind, FailureKind::server_timeout);
}

// Kept at namespace scope so that the hook lambdas can count their calls without capturing
// anything.
int waiting_hook_calls = 0;

TEST_F(TransportTest, WaitingOnTheServerRunsTheCallersHookOften) {
  TestServer server;
  server.route("/late", [](const RecordedRequest&, Exchange& exchange) {
    exchange.pause(600ms);
    exchange.send(Response::ok("late"));
  });
  waiting_hook_calls = 0;
  // The hook returns true, so it keeps the wait going. It is removed right after the request so
  // that later tests run without it.
  set_waiting_hook([] {
    ++waiting_hook_calls;
    return true;
  });
  ClientRequest request;
  request.url = to_utf16(server.url("/late"));
  const ClientResult result = run_request(request);
  set_waiting_hook(nullptr);

  EXPECT_EQ(result.body, "late");
  // Every 50 ms at the most while nothing arrives: a dozen calls, never fewer than half that.
  EXPECT_GE(waiting_hook_calls, 6);
}

TEST_F(TransportTest, AHookThatGivesUpEndsTheWaitAsCancelled) {
  TestServer server;
  server.route("/late", [](const RecordedRequest&, Exchange& exchange) {
    exchange.pause(5s);
    exchange.send(Response::ok("late"));
  });
  waiting_hook_calls = 0;
  // The hook returns false on its third call, which cancels the wait about five seconds before the
  // server would answer.
  set_waiting_hook([] { return ++waiting_hook_calls < 3; });
  ClientRequest request;
  request.url = to_utf16(server.url("/late"));
  const auto started = std::chrono::steady_clock::now();
  const ClientResult result = run_request(request);
  set_waiting_hook(nullptr);

  EXPECT_EQ(result.failed_at, "WinHttpReceiveResponse");
  EXPECT_EQ(result.error, ERROR_WINHTTP_OPERATION_CANCELLED);
  EXPECT_EQ(waiting_hook_calls, 3);
  // Given up at the third call, not when the server answers.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST_F(TransportTest, ValidatesServerCertificates) {
  TestServer trusted(TestServer::Scheme::https);
  TestServer untrusted(TestServer::Scheme::https_untrusted);
  trusted.route("/", Response::ok("secure"));
  untrusted.route("/", Response::ok("should not be read"));
  struct Case {
    const char* name;
    std::string url;
    std::string failed_at;
    DWORD error;
  };
  // Reaching the trusted server by host name succeeds as well. The self-signed server fails at
  // send time with INVALID_CA.
  const Case cases[] = {
      {"issued by the trusted CA", trusted.url("/"), "", 0},
      {"by host name", "https://localhost:" + std::to_string(trusted.port()) + "/", "", 0},
      {"self-signed", untrusted.url("/"), "WinHttpSendRequest", ERROR_WINHTTP_SECURE_INVALID_CA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRequest request;
    request.url = to_utf16(c.url);
    const ClientResult result = run_request(request);
    EXPECT_EQ(result.failed_at, c.failed_at);
    EXPECT_EQ(result.error, c.error);
  }
  // The untrusted server records no request, because the failure comes during the handshake,
  // before any request is sent.
  EXPECT_EQ(untrusted.request_count(), 0u);
}

}  // namespace
