// What web_access captures from a real response: status, headers, cookies, redirect
// address, bytes, and the page recoded from the charset it declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage/iconv_handle.h"
#include "platform/com/registry.h"
#include "tests/platform/com/memberless_object.h"
#include "tests/support/test_server.h"
#include "tests/web/balanced_test.h"
#include "web/web_access.h"

namespace {

using test_support::Response;
using test_support::TestServer;

// `utf8` in the encoding iconv calls `charset`.
std::string encoded(const char* charset, std::u8string_view utf8) {
  // The two checks are non-fatal, so an unknown charset or an unconvertible character marks the
  // test failed but still returns whatever iconv wrote.
  const IconvHandle converter(charset, "UTF-8");
  EXPECT_TRUE(converter.is_open()) << charset;
  std::string in(utf8.begin(), utf8.end());
  // Each character takes at least one UTF-8 byte and at most four bytes in the charsets used here,
  // so four times the input plus slack lets one iconv call finish; a 6-byte input gets a 40-byte
  // buffer.
  std::string out(in.size() * 4 + 16, '\0');
  char* in_at = in.data();
  size_t in_left = in.size();
  char* out_at = out.data();
  size_t out_left = out.size();
  // iconv moves both pointers and lowers both counts as it converts; (size_t)-1 means it stopped,
  // for example on a character the target charset lacks.
  EXPECT_NE(iconv(converter.get(), &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1))
      << charset;
  // out_left is the unused room, so a 40-byte buffer with 28 bytes left means 12 bytes were
  // written.
  out.resize(out.size() - out_left);
  return out;
}

// What a recoded page reads as: its characters in the system ANSI code page (GB18030),
// which is how text comes back from the automation side.
std::string recoded(std::u8string_view utf8) {
  // Every recoded expectation goes through this, whatever charset the page declared, because the
  // result is always compared in the same system code page.
  return encoded("GB18030", utf8);
}

// Copies the code units unchanged, for bodies served as UTF-8 and for pages expected back exactly
// as read.
std::string utf8_bytes(std::u8string_view utf8) {
  return std::string(utf8.begin(), utf8.end());
}

// Each test gets its own server; the loops below route the same path again for every case before
// making the request.
class CaptureResponse : public BalancedWebTest {
 protected:
  TestServer server;
};

// The server spells the cookie header "set-COOKIE", so this test also checks that its name is
// normalized while the other headers keep their spelling.
TEST_F(CaptureResponse, StatusAndHeadersComeBackAsReceived) {
  server.route("/p", Response::status(404, "Not Found", "gone")
                         .with_header("X-Note: first")
                         .with_header("set-COOKIE: k=v; path=/"));
  Text status;
  Text headers;
  const Text page = web_access(
      {.address = server.url("/p"), .returned_headers = &headers, .status_text = &status});
  EXPECT_EQ(page, "gone");
  EXPECT_EQ(status, "404 Not Found");
  // rfind starting at position 0 can only match at the start, so it returns 0 just when the block
  // begins with this status line.
  EXPECT_EQ(headers.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << headers;
  EXPECT_NE(headers.find("\r\nX-Note: first\r\n"), std::string::npos);
  EXPECT_NE(headers.find("\r\nSet-Cookie: k=v; path=/\r\n"), std::string::npos)
      << "every spelling of the cookie header reads Set-Cookie";
  // The block ends with the empty line that closes the header section, so its last four characters
  // are two CRLFs.
  EXPECT_EQ(headers.substr(headers.size() - 4), "\r\n\r\n");
}

// cookies is empty when the caller passes no cookie variable; expected_cookies is empty when that
// variable must come back empty, which is always true when none is passed. returned_before is
// preloaded into the returned-cookies variable.
struct CookieCase {
  const char* name;
  std::vector<std::string> header_lines;
  std::optional<Text> cookies;  // supplied when set
  Text returned_before;
  Text expected_returned;
  std::optional<Text> expected_cookies;
};

TEST_F(CaptureResponse, CookiesTheServerSetAreReturnedAndMerged) {
  // In the fourth row the server sets b=3 over "a=1; b=2": the new value comes first and the
  // untouched a=1 follows, giving "b=3; a=1". Attributes such as path or HttpOnly appear in
  // neither result. A value of "deleted" removes sid from the merged list, but the returned list
  // still shows it.
  const std::vector<CookieCase> cases = {
      {"left out: members joined with a blank",
       {"Set-Cookie: a=1; path=/", "Set-Cookie: b=2"},
       {},
       "",
       "a=1; b=2",
       {}},
      {"any spelling of the header counts",
       {"set-cookie: a=1; path=/", "SET-COOKIE:  b=2 "},
       {},
       "",
       "a=1; b=2",
       {}},
      {"supplied: merged, and spaces removed from the returned ones",
       {"Set-Cookie: a=1; path=/", "Set-Cookie: b=2"},
       Text(""),
       "",
       "a=1;b=2",
       Text("a=1; b=2")},
      {"supplied: the server's value wins, old ones follow",
       {"Set-Cookie: b=3; HttpOnly"},
       Text("a=1; b=2"),
       "",
       "b=3",
       Text("b=3; a=1")},
      {"supplied: a deleted cookie goes",
       {"Set-Cookie: sid=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT"},
       Text("sid=x; uid=y"),
       "",
       "sid=deleted",
       Text("uid=y")},
      {"supplied and nothing set: merged all the same", {}, Text("a = 1"), "", "", Text("a=1")},
      {"a variable reused from an earlier call starts empty", {}, {}, "old=1", "", {}},
  };
  for (const CookieCase& c : cases) {
    SCOPED_TRACE(c.name);
    Response response = Response::ok("page");
    for (const std::string& line : c.header_lines) response.header_lines.push_back(line);
    server.route("/c", response);
    // When the row supplies no cookies, the pointer below is left unset and this local stays
    // empty, which matches the empty expectation.
    Text cookies = c.cookies.value_or(Text());
    // Starting the returned variable with "old=1" shows that it is replaced rather than appended
    // to.
    Text returned = c.returned_before;
    WebAccessParams params{.address = server.url("/c"), .returned_cookies = &returned};
    if (c.cookies) params.cookies = &cookies;
    EXPECT_EQ(web_access(params), "page");
    EXPECT_EQ(returned, c.expected_returned);
    EXPECT_EQ(cookies, c.expected_cookies.value_or(Text()));
  }
}

TEST_F(CaptureResponse, TheLastLocationLineIsTheRedirectAddress) {
  struct Case {
    const char* name;
    std::vector<std::string> header_lines;
    Text expected;
  };
  const std::vector<Case> cases = {
      {"relative, any case", {"location: /next"}, "/next"},
      {"absolute", {"Location: http://example.test/x?y=1"}, "http://example.test/x?y=1"},
      {"the last one wins", {"Location: /first", "LOCATION: /second"}, "/second"},
      {"none keeps the caller's value", {}, "caller's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows with a Location line are served as 302 Found and the empty row as 200 OK, so the last
    // row checks that an ordinary response leaves the caller's value alone.
    Response response = Response::status(c.header_lines.empty() ? 200 : 302,
                                         c.header_lines.empty() ? "OK" : "Found", "r");
    for (const std::string& line : c.header_lines) response.header_lines.push_back(line);
    server.route("/r", response);
    Text redirect = "caller's";
    // With no_redirect set the 302 is not followed, so its own Location header is the one
    // captured.
    web_access({.address = server.url("/r"), .no_redirect = true, .redirect_address = &redirect});
    EXPECT_EQ(redirect, c.expected);
  }
}

TEST_F(CaptureResponse, ReturnedBytesHoldTheWholeBodyAndThePageEndsAtAZeroByte) {
  // Giving the length keeps the zero byte at index 3; built from the bare literal, the string
  // would stop at "abc".
  const std::string body("abc\0def", 7);
  server.route("/z", Response::ok(body));
  Bytes bytes;
  const Text page = web_access({.address = server.url("/z"), .returned_bytes = &bytes});
  EXPECT_EQ(page, "abc");
  EXPECT_EQ(bytes, Bytes(body.begin(), body.end()));
}

// The body is read in slices of a fraction of a megabyte: the first zero byte is found
// wherever it lies, in the first slice, in a later one or at a slice's edge.
TEST_F(CaptureResponse, ThePageEndsAtTheFirstZeroByteWhereverItLies) {
  // 3 MiB + 5 bytes spans several slices. Zero at 0 gives an empty page, 256 KiB − 1 and 256 KiB
  // lie on either side of the 256 KiB mark, 2 MiB + 3 falls in a later slice, and length puts no
  // zero in the body.
  const std::size_t length = 3 * 1024 * 1024 + 5;
  const std::size_t zero_places[] = {0,     1000, 256 * 1024 - 1, 256 * 1024, 2 * 1024 * 1024 + 3,
                                     length};
  for (const std::size_t zero_at : zero_places) {
    SCOPED_TRACE(zero_at);
    std::string body(length, 'x');
    // For zero_at == length no byte is changed, so the page must be the whole body, and std::min
    // below yields length.
    if (zero_at < length) body[zero_at] = '\0';
    if (zero_at + 10 < length) body[zero_at + 10] = '\0';  // a second one changes nothing
    server.route("/z", Response::ok(body));
    Bytes bytes;
    const Text page = web_access({.address = server.url("/z"), .returned_bytes = &bytes});
    // A zero at 1000 gives a 1000-byte page; the extra zero at 1010 must not shorten it further.
    EXPECT_EQ(page.size(), std::min(zero_at, length));
    EXPECT_EQ(page, body.substr(0, page.size()));
    // Compared with == inside EXPECT_TRUE, so a failure does not print two multi-megabyte vectors.
    EXPECT_TRUE(bytes == Bytes(body.begin(), body.end()));
  }
}

struct RecodingCase {
  const char* name;
  std::string body;
  std::string expected_page;
};

// Lowercase gbk and gb2312 pages come back unchanged; every other declared charset, including GBK
// in capitals, is converted to the system code page.
TEST_F(CaptureResponse, APageIsRecodedFromTheCharsetItDeclares) {
  const std::u8string title = u8"<title>下载测试😀</title>";
  const std::u8string utf8_page = u8"<meta charset=\"utf-8\">" + title;
  const std::u8string gbk_page =
      u8"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"><p>中文</p>";
  const std::u8string gb2312_page = u8"<meta charset=gb2312><p>中文</p>";
  const std::u8string capital_gbk_page = u8"<meta charset=GBK><p>中文</p>";
  const std::u8string capital_gbk_euro_page = u8"<meta charset=GBK><title>€5</title>";
  const std::u8string big5_page = u8"<meta charset=\"big5\"><p>繁體中文</p>";
  const std::u8string sjis_page = u8"<META CHARSET=\"Shift_JIS\"><p>日本語のテキスト</p>";
  // 1100 spaces push the big5 declaration past the first 1024 bytes, so it is not seen and the
  // UTF-8 body comes back as read.
  const std::string padding(1100, ' ');
  const std::u8string late_page =
      u8"<p>文</p>" + std::u8string(padding.begin(), padding.end()) + u8"<meta charset=\"big5\">";
  const std::u8string unknown_page = u8"<meta charset=\"x-no-such-charset\"><p>文</p>";
  const std::vector<RecodingCase> cases = {
      {"utf-8 with Chinese and an emoji", utf8_bytes(utf8_page), recoded(utf8_page)},
      {"gbk is returned as read", encoded("GBK", gbk_page), encoded("GBK", gbk_page)},
      {"gb2312 is returned as read", encoded("GBK", gb2312_page), encoded("GBK", gb2312_page)},
      {"GBK in capitals goes through the stream", encoded("GBK", capital_gbk_page),
       recoded(capital_gbk_page)},
      {"the euro sign (0x80) of a page declared GBK in capitals survives",
       encoded("CP936", capital_gbk_euro_page), recoded(capital_gbk_euro_page)},
      {"big5", encoded("BIG5", big5_page), recoded(big5_page)},
      {"shift_jis", encoded("SHIFT_JIS", sjis_page), recoded(sjis_page)},
      {"a declaration after 1024 bytes is not seen", utf8_bytes(late_page), utf8_bytes(late_page)},
      {"an unknown charset leaves the page as read", utf8_bytes(unknown_page),
       utf8_bytes(unknown_page)},
      {"invalid utf-8 bytes become replacement characters",
       "<meta charset=utf-8>ab\xFF\xFE"
       "cd",
       recoded(u8"<meta charset=utf-8>ab\uFFFD\uFFFDcd")},
  };
  for (const RecodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.route("/page", Response::ok(c.body, "text/html"));
    Bytes bytes;
    const Text page = web_access({.address = server.url("/page"), .returned_bytes = &bytes});
    EXPECT_EQ(page, c.expected_page);
    // Whatever the page becomes, the returned bytes must equal the body exactly as served.
    EXPECT_EQ(bytes, Bytes(c.body.begin(), c.body.end())) << "the bytes are never recoded";
  }
}

// Where the stream cannot be used, the system's code pages give the page the stream would
// have given: a title in another charset is never saved garbled.
TEST_F(CaptureResponse, WhereTheStreamCannotBeUsedThePageIsRecodedAsTheStreamWould) {
  const std::u8string utf8_page = u8"<meta charset=\"utf-8\"><title>晴天🎤(Live)</title>";
  const std::u8string capital_gbk_page = u8"<meta charset=GBK><p>中文</p>";
  const std::vector<RecodingCase> cases = {
      {"utf-8 with an emoji", utf8_bytes(utf8_page), recoded(utf8_page)},
      {"utf-8 after a byte-order mark", "\xEF\xBB\xBF" + utf8_bytes(utf8_page), recoded(utf8_page)},
      {"invalid utf-8 bytes",
       "<meta charset=utf-8>ab\xFF\xFE"
       "cd",
       recoded(u8"<meta charset=utf-8>ab\uFFFD\uFFFDcd")},
      {"GBK in capitals", encoded("GBK", capital_gbk_page), recoded(capital_gbk_page)},
      {"a charset neither knows leaves the page as read",
       "<meta charset=\"x-no-such-charset\"><p>\xCE\xC4</p>",
       "<meta charset=\"x-no-such-charset\"><p>\xCE\xC4</p>"},
  };
  // The first factory makes no object at all; the second makes one whose members cannot be found
  // by name. In both cases the page must fall back to the system code pages.
  const struct {
    const char* name;
    ClassFactory factory;
  } streams[] = {
      {"a stream that cannot be made", [] { return ComPtr<IDispatch>(); }},
      {"a stream that knows no member by name, as under Wine",
       [] { return make_dispatch<MemberlessObject>(); }},
  };
  for (const RecodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.route("/page", Response::ok(c.body, "text/html"));
    // Made once with the normal registration: it both checks the expected page and becomes the
    // reference each broken stream must match.
    const Text through_stream = web_access({.address = server.url("/page")});
    EXPECT_EQ(through_stream, c.expected_page);
    for (const auto& stream : streams) {
      SCOPED_TRACE(stream.name);
      // Declared inside the inner loop, so each replacement registration lasts for a single
      // request only.
      const ScopedClassRegistration stand_in(u"Adodb.Stream", stream.factory);
      EXPECT_EQ(web_access({.address = server.url("/page")}), through_stream);
    }
  }
}

}  // namespace
