// What goes out with a request and what comes back: headers, verbs and bodies, versions, the
// raw response head, streamed bodies, and the failures of the exchange itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "tests/platform/winhttp/winhttp_client.h"
#include "tests/platform/winhttp/winhttp_fixture.h"
#include "tests/support/test_server.h"

namespace {

using test_support::Exchange;
using test_support::RecordedRequest;
using test_support::Response;
using test_support::TestServer;
using namespace std::string_literals;

using RequestTest = WinHttpTest;

// The server must see Host first and then exactly the given headers, in the order given.
TEST_F(RequestTest, SendsExactlyTheGivenHeadersAndNoLibraryDefaults) {
  TestServer server;
  server.route("/h", Response::ok("fine"));
  ClientRequest request;
  request.url = to_utf16(server.url("/h?x=1"));
  request.headers =
      u"User-Agent: Agent/1\r\nAccept: text/html\r\nX-Twice: first\r\nx-twice: second\r\n"
      u"Cookie: a=1; b=2\r\n";
  const ClientResult result = run_request(request);
  ASSERT_EQ(result.failed_at, "");
  EXPECT_EQ(result.body, "fine");

  const RecordedRequest sent = server.last_request();
  EXPECT_EQ(sent.request_line, "GET /h?x=1 HTTP/1.1");
  // The case-insensitive "x-twice" line replaces the earlier value but keeps the first spelling of
  // the name.
  EXPECT_EQ(sent.header_names(),
            (std::vector<std::string>{"Host", "User-Agent", "Accept", "X-Twice", "Cookie"}));
  EXPECT_EQ(sent.header("Host"), server.host_port());
  EXPECT_EQ(sent.header("X-Twice"), "second");  // replaced, not added twice
  EXPECT_EQ(sent.header("Accept"), "text/html");
  EXPECT_EQ(sent.header("Cookie"), "a=1; b=2");
}

// With no agent and no headers given, only Host goes out. An agent set on the session shows up as
// User-Agent.
TEST_F(RequestTest, SendsNoUserAgentOrAcceptUnlessGivenAndTheSessionAgentOtherwise) {
  TestServer server;
  ClientRequest request;
  request.url = to_utf16(server.url("/"));
  ASSERT_EQ(run_request(request).failed_at, "");
  EXPECT_EQ(server.last_request().header_names(), (std::vector<std::string>{"Host"}));

  request.agent = u"Session-Agent/2";
  ASSERT_EQ(run_request(request).failed_at, "");
  EXPECT_EQ(server.last_request().header("User-Agent"), "Session-Agent/2");
}

TEST_F(RequestTest, SendsTheBodyWithAnyVerb) {
  struct Case {
    std::u16string verb;
    std::string body;
    std::string method;
    std::optional<std::string> content_length;
  };
  // Content-Length is left out only for a GET with an empty body; an empty POST still sends "0".
  // The "s" literal keeps the embedded NUL, so the PUT body is 11 bytes. No verb gets a
  // Content-Type or Expect header added.
  const Case cases[] = {
      {u"GET", "", "GET", std::nullopt},      {u"GET", "q=in+a+get", "GET", "10"},
      {u"POST", "a=1&b=2", "POST", "7"},      {u"POST", "", "POST", "0"},
      {u"PUT", "binary\0body"s, "PUT", "11"}, {u"DELETE", "x", "DELETE", "1"},
  };
  TestServer server;
  for (const auto& c : cases) {
    // The trace names the verb and body size, because several cases share a verb.
    SCOPED_TRACE(c.method + " " + std::to_string(c.body.size()));
    ClientRequest request;
    request.url = to_utf16(server.url("/echo"));
    request.verb = c.verb;
    request.body = c.body;
    ASSERT_EQ(run_request(request).failed_at, "");
    const RecordedRequest sent = server.last_request();
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.body, c.body);
    EXPECT_EQ(sent.header("Content-Length"), c.content_length);
    EXPECT_EQ(sent.header_count("Content-Type"), 0u);
    EXPECT_EQ(sent.header_count("Expect"), 0u);
  }
}

// HEAD still carries its request body. The head announces 12 bytes, but reading yields nothing.
TEST_F(RequestTest, HeadRequestSendsItsBodyAndGetsTheHeadWithoutBody) {
  TestServer server;
  server.route("/page", Response::ok("twelve bytes"));
  ClientRequest request;
  request.url = to_utf16(server.url("/page"));
  request.verb = u"HEAD";
  request.body = "a=1";
  const ClientResult result = run_request(request);
  ASSERT_EQ(result.failed_at, "");
  EXPECT_EQ(server.last_request().method, "HEAD");
  EXPECT_EQ(server.last_request().body, "a=1");
  EXPECT_NE(result.raw_headers.find(u"Content-Length: 12\r\n"), std::u16string::npos);
  EXPECT_EQ(result.body, "");
}

// A null version string means HTTP/1.1.
TEST_F(RequestTest, UsesTheRequestedProtocolVersion) {
  TestServer server;
  ClientRequest request;
  request.url = to_utf16(server.url("/v"));
  ASSERT_EQ(run_request(request).failed_at, "");
  EXPECT_EQ(server.last_request().version, "HTTP/1.1");
  request.version = u"HTTP/1.0";
  ASSERT_EQ(run_request(request).failed_at, "");
  EXPECT_EQ(server.last_request().version, "HTTP/1.0");
}

// The raw head keeps the server's spelling and order of headers, repeated names included.
// Content-Length follows the given lines. The non-ASCII bytes of X-Title arrive turned into the
// UTF-16 characters shown in expected.
TEST_F(RequestTest, RawHeadersComeAsReceivedWithTheTwoCallSizeProtocol) {
  TestServer server;
  Response response = Response::status(201, "Created", "x");
  response.header_lines = {"content-TYPE: text/html; charset=gbk", "Set-Cookie: a=1; path=/",
                           "set-cookie: b=2", "X-Title: \xE6\xAD\x8C \xB5"};
  server.route("/raw", response);

  const WinHttpFunctions& api = *winhttp_functions();
  HINTERNET session = api.WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = api.WinHttpConnect(session, u"127.0.0.1", server.port(), 0);
  HINTERNET request =
      api.WinHttpOpenRequest(connection, u"GET", u"/raw", nullptr, nullptr, nullptr, 0);
  ASSERT_TRUE(api.WinHttpSendRequest(request, nullptr, 0, nullptr, 0, 0, 0));
  ASSERT_TRUE(api.WinHttpReceiveResponse(request, nullptr));

  const std::u16string expected =
      u"HTTP/1.1 201 Created\r\ncontent-TYPE: text/html; charset=gbk\r\n"
      u"Set-Cookie: a=1; path=/\r\nset-cookie: b=2\r\nX-Title: 歌 \u00B5\r\n"
      u"Content-Length: 1\r\n\r\n";
  DWORD size = 0, index = 0;
  // With no buffer, the query fails with ERROR_INSUFFICIENT_BUFFER and reports the bytes needed,
  // terminator included.
  EXPECT_FALSE(api.WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr, nullptr,
                                       &size, &index));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, (expected.size() + 1) * 2);

  std::u16string buffer(expected.size() + 1, u'?');
  // A buffer two bytes short fails the same way and reports the full size again.
  DWORD too_small = size - 2;
  EXPECT_FALSE(api.WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr,
                                       buffer.data(), &too_small, &index));
  EXPECT_EQ(too_small, size);

  ASSERT_TRUE(api.WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr,
                                      buffer.data(), &size, &index));
  // The buffer gets the head plus a terminator, but the size reported back leaves the terminator
  // out.
  EXPECT_EQ(size, expected.size() * 2);  // without the terminator
  EXPECT_EQ(buffer, expected + u'\0');
  for (HINTERNET h : {request, connection, session}) EXPECT_TRUE(api.WinHttpCloseHandle(h));
}

TEST_F(RequestTest, StreamsLargeAndChunkedBodiesIntact) {
  std::string body;
  // The loop stops at exactly 5 MiB + 7 bytes. A step of 7 modulo 256 covers every byte value in
  // each 256-byte stretch.
  for (int i = 0; body.size() < 5 * 1024 * 1024 + 7; ++i) body += static_cast<char>(i * 7 % 256);
  Response chunked = Response::ok(body, "application/octet-stream");
  chunked.framing = Response::Framing::chunked;
  chunked.piece_size = 100000;
  TestServer server;
  server.route("/length", Response::ok(body, "application/octet-stream"));
  server.route("/chunked", chunked);
  for (const char* path : {"/length", "/chunked"}) {
    SCOPED_TRACE(path);
    ClientRequest request;
    request.url = to_utf16(server.url(path));
    const ClientResult result = run_request(request);
    ASSERT_EQ(result.failed_at, "");
    // Compared with == so that a failure prints only the size, not megabytes of body.
    EXPECT_TRUE(result.body == body) << "body differs, size " << result.body.size();
  }
}

// The server cuts the connection after 20000 of the 50000 body bytes. The client keeps what came
// and then fails at the next availability query.
TEST_F(RequestTest, DroppedConnectionHandsOutWhatArrivedThenFails) {
  Response dropped = Response::ok(std::string(50000, 'x'));
  dropped.drop_after_body_bytes = 20000;
  Response chunked_dropped = dropped;
  chunked_dropped.framing = Response::Framing::chunked;
  chunked_dropped.piece_size = 1000;
  TestServer server;
  server.route("/length", dropped);
  server.route("/chunked", chunked_dropped);
  struct Case {
    const char* path;
    std::size_t at_least;
  };
  // The chunked case allows one 1000-byte piece less than the drop point.
  for (const Case& c : {Case{"/length", 20000}, Case{"/chunked", 19000}}) {
    SCOPED_TRACE(c.path);
    ClientRequest request;
    request.url = to_utf16(server.url(c.path));
    const ClientResult result = run_request(request);
    EXPECT_EQ(result.failed_at, "WinHttpQueryDataAvailable");
    EXPECT_EQ(result.error, ERROR_WINHTTP_CONNECTION_ERROR);
    EXPECT_GE(result.body.size(), c.at_least);
    EXPECT_LT(result.body.size(), 50000u);
    EXPECT_EQ(result.body, std::string(result.body.size(), 'x'));
  }
}

TEST_F(RequestTest, FailsCleanlyOnBrokenResponsesAndClosedPorts) {
  TestServer server;
  // Each handler writes the given bytes verbatim and closes, so the client gets a head that is
  // malformed or missing altogether.
  const auto raw = [](std::string bytes) {
    return [bytes](const RecordedRequest&, Exchange& exchange) {
      exchange.write(bytes);
      exchange.close();
    };
  };
  server.route("/garbage", raw("this is not http\r\n\r\n"));
  server.route("/bad-status", raw("HTTP/1.1 abc\r\n\r\n"));
  server.route("/nothing", raw(""));
  // Nobody listens on this port, so the failure comes at send time with CANNOT_CONNECT, not while
  // receiving.
  const std::uint16_t closed_port = test_support::unused_loopback_port();
  struct Case {
    const char* name;
    std::string url;
    const char* failed_at;
    DWORD error;
  };
  const Case cases[] = {
      {"not http", server.url("/garbage"), "WinHttpReceiveResponse",
       ERROR_WINHTTP_INVALID_SERVER_RESPONSE},
      {"broken status line", server.url("/bad-status"), "WinHttpReceiveResponse",
       ERROR_WINHTTP_INVALID_SERVER_RESPONSE},
      {"closed without reply", server.url("/nothing"), "WinHttpReceiveResponse",
       ERROR_WINHTTP_INVALID_SERVER_RESPONSE},
      {"nobody listening", "http://127.0.0.1:" + std::to_string(closed_port) + "/",
       "WinHttpSendRequest", ERROR_WINHTTP_CANNOT_CONNECT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRequest request;
    request.url = to_utf16(c.url);
    const ClientResult result = run_request(request);
    EXPECT_EQ(result.failed_at, c.failed_at);
    EXPECT_EQ(result.error, c.error);
  }
}

// The client must refuse calls made in the wrong state and calls on the wrong kind of handle.
TEST_F(RequestTest, RefusesCallsOutOfOrderAndUnknownHandles) {
  const WinHttpFunctions& api = *winhttp_functions();
  HINTERNET session = api.WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  // Port 1 is never contacted, because no send is made on this request.
  HINTERNET connection = api.WinHttpConnect(session, u"127.0.0.1", 1, 0);
  HINTERNET request =
      api.WinHttpOpenRequest(connection, u"GET", u"/", nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(winhttp_open_handle_count(), 3);
  DWORD available = 0;
  // Reading or receiving before a send fails with INCORRECT_HANDLE_STATE.
  EXPECT_FALSE(api.WinHttpQueryDataAvailable(request, &available));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  EXPECT_FALSE(api.WinHttpReceiveResponse(request, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
  // Opening a request needs a connection handle, and the disable-feature option needs a request
  // handle. A session handle gets INCORRECT_HANDLE_TYPE in both cases.
  EXPECT_EQ(api.WinHttpOpenRequest(session, u"GET", u"/", nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
  DWORD value = WINHTTP_DISABLE_COOKIES;
  EXPECT_FALSE(api.WinHttpSetOption(session, WINHTTP_OPTION_DISABLE_FEATURE, &value, 4));
  EXPECT_EQ(GetLastError(), ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
  for (HINTERNET h : {session, request, connection}) EXPECT_TRUE(api.WinHttpCloseHandle(h));
  // A handle that was already closed is unknown, so closing it a second time fails.
  EXPECT_FALSE(api.WinHttpCloseHandle(request));
}

// Reads a response's body by hand, each read asking for what the query offered, or at most
// `read_limit` bytes: the number each availability query gave, the bytes, and the error of
// the query that ended reading (0 when the body ended normally).
struct ReadByHand {
  // Holds one entry per nonzero availability answer, in the order the answers came.
  std::vector<DWORD> available;
  std::string body;
  DWORD error = 0;
};

// The default read_limit is the largest DWORD, so each read takes everything that was offered.
// Handles are closed whether or not reading ended in an error.
ReadByHand read_by_hand(const TestServer& server, const char16_t* path,
                        DWORD read_limit = 0xFFFFFFFF) {
  const WinHttpFunctions& api = *winhttp_functions();
  ReadByHand result;
  HINTERNET session = api.WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = api.WinHttpConnect(session, u"127.0.0.1", server.port(), 0);
  HINTERNET request =
      api.WinHttpOpenRequest(connection, u"GET", path, nullptr, nullptr, nullptr, 0);
  EXPECT_TRUE(api.WinHttpSendRequest(request, nullptr, 0, nullptr, 0, 0, 0));
  EXPECT_TRUE(api.WinHttpReceiveResponse(request, nullptr));
  for (;;) {
    DWORD available = 0;
    if (!api.WinHttpQueryDataAvailable(request, &available)) {
      result.error = GetLastError();
      break;
    }
    if (available == 0) break;
    result.available.push_back(available);
    // A read asks for the smaller of the offer and the limit. The next query offers again whatever
    // that read left behind.
    const DWORD wanted = std::min(available, read_limit);
    std::string piece(wanted, '\0');
    DWORD read = 0;
    EXPECT_TRUE(api.WinHttpReadData(request, piece.data(), wanted, &read));
    result.body.append(piece, 0, read);
  }
  for (HINTERNET h : {request, connection, session}) api.WinHttpCloseHandle(h);
  return result;
}

// Both bodies arrive in ten 30000-byte pieces, 5 ms apart. The third route claims a length far
// beyond the three bytes it sends.
TEST_F(RequestTest, AvailableCountsWhatTheContentLengthPromisesWithinABound) {
  const std::string body(300000, 'x');
  Response in_pieces = Response::ok(body);
  in_pieces.piece_size = 30000;
  in_pieces.delay_per_piece = std::chrono::milliseconds(5);  // arriving a piece at a time
  Response chunked = in_pieces;
  chunked.framing = Response::Framing::chunked;
  TestServer server;
  server.route("/length", in_pieces);
  server.route("/chunked", chunked);
  Response claims_a_gigabyte = Response::ok("abc").with_header("Content-Length: 1000000000");
  // as_given sends the head exactly as built, so the gigabyte Content-Length is never corrected.
  claims_a_gigabyte.framing = Response::Framing::as_given;  // closed after "abc"
  server.route("/claims-a-gigabyte", claims_a_gigabyte);

  // With a length, the first query offers the whole body and one read takes it.
  const ReadByHand whole = read_by_hand(server, u"/length");
  // The single offer of 300000 means the first query waited for the whole announced length, even
  // though it arrived piece by piece.
  EXPECT_EQ(whole.available, std::vector<DWORD>{300000});
  EXPECT_EQ(whole.body, body);
  EXPECT_EQ(whole.error, 0u);
  // Without one, only what has arrived.
  const ReadByHand pieces = read_by_hand(server, u"/chunked");
  EXPECT_GT(pieces.available.size(), 1u);
  EXPECT_EQ(pieces.body, body);
  // A length that is never sent costs a reader a bounded buffer; the read returns what came,
  // and the next query reports the broken connection.
  const ReadByHand claimed = read_by_hand(server, u"/claims-a-gigabyte");
  ASSERT_EQ(claimed.available.size(), 1u);
  // The offer may cover the three bytes that came plus at most 64 MiB of the claimed length.
  EXPECT_LE(claimed.available[0], 3u + 64 * 1024 * 1024);
  EXPECT_EQ(claimed.body, "abc");
  EXPECT_EQ(claimed.error, ERROR_WINHTTP_CONNECTION_ERROR);
}

// Reads that ask for less than a body with a length offers take it in order, the bytes that
// arrive beyond a read waiting for the next.
TEST_F(RequestTest, ReadsSmallerThanWhatIsOfferedTakeTheBodyInOrder) {
  std::string body;
  // The pattern repeats every 251 bytes, a period that no read size below divides evenly.
  for (int i = 0; body.size() < 3 * 1024 * 1024 + 11; ++i) body += static_cast<char>(i * 13 % 251);
  TestServer server;
  server.route("/length", Response::ok(body, "application/octet-stream"));
  // The limits range from many tiny reads to a few reads of a megabyte each; the last is a third
  // of the body.
  for (const DWORD read_limit : {DWORD{1000}, DWORD{64 * 1024}, DWORD{1024 * 1024}}) {
    SCOPED_TRACE(read_limit);
    const ReadByHand slices = read_by_hand(server, u"/length", read_limit);
    EXPECT_TRUE(slices.body == body) << "body differs, size " << slices.body.size();
    EXPECT_EQ(slices.error, 0u);
  }
}

}  // namespace
