// web_access over the system's WinHTTP and automation components, against the loopback
// server that scripts/test-windows started.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ios>
#include <optional>
#include <string>
#include <thread>

#include "platform/com/com_init.h"
#include "platform/com/dispatch.h"
#include "platform/winhttp/async_request_windows.h"
#include "tests/windows/loopback_origin.h"
#include "tests/windows/loopback_routes.h"
#include "tests/windows/recording_waiting_hook.h"
#include "text/literal.h"
#include "web/event_pump.h"
#include "web/web_access.h"

namespace {

namespace routes = loopback_routes;

class SystemWebAccess : public ::testing::Test {
 protected:
  void SetUp() override { SKIP_WITHOUT_LOOPBACK_SERVER(); }
  void TearDown() override {
    set_event_pump(nullptr);
    EXPECT_EQ(live_object_count(), 0) << "automation objects leaked";
    EXPECT_EQ(com_initialization_count(), 0) << "initialisations not balanced";
  }

  static Text url(std::string_view path) { return loopback_origin() + std::string(path); }
};

TEST_F(SystemWebAccess, AGbkPageArrivesAsSentWithItsStatusAndHeaders) {
  Text status;
  Text headers;
  Bytes bytes;
  const Text page = web_access({.address = url(routes::gbk_page_path),
                                .returned_headers = &headers,
                                .status_text = &status,
                                .returned_bytes = &bytes});
  EXPECT_EQ(page, routes::gbk_page);
  EXPECT_EQ(status, "200 OK");
  EXPECT_NE(headers.find("\r\nContent-Type: text/html\r\n"), std::string::npos) << headers;
  EXPECT_EQ(Text(bytes.begin(), bytes.end()), routes::gbk_page);
}

// The system's WinHTTP waits inside its calls; the waiting hook runs meanwhile, on the
// calling thread, so the window keeps painting while a slow page is awaited.
TEST_F(SystemWebAccess, TheWaitingHookRunsOnTheCallingThreadWhileAPageIsAwaited) {
  const RecordingWaitingHook hook;
  Text status;
  const Text page = web_access({.address = url(routes::slow_page_path), .status_text = &status});
  EXPECT_EQ(page, routes::gbk_page);
  EXPECT_EQ(status, "200 OK");
  // A second of waiting, with the hook due every 50 ms.
  EXPECT_GE(hook.calls(), 10);
  EXPECT_EQ(hook.calls_on_other_threads(), 0);
}

// A request given up is closed while the system still works on it; the system lets it go
// once that work is done, a second later here, and releases what the request's waits kept.
// (First of the tests that give a request up, so that none given up earlier is still held.)
TEST_F(SystemWebAccess, ARequestGivenUpIsReleasedWhenTheSystemIsDoneWithIt) {
  {
    const RecordingWaitingHook hook(/*give_up_at=*/4);
    EXPECT_EQ(web_access({.address = url(routes::slow_page_path)}), "");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (AsyncRequest::alive() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(AsyncRequest::alive(), 0);
}

// Closing the window gives the wait up (the hook says so): the request ends at once, long before
// the page would come, as a request the server does not answer, with an empty page; the next
// request goes as usual. (The response is awaited inside WinHttpReceiveResponse on Windows, and
// already inside WinHttpSendRequest under Wine, hence 712 or 711.)
TEST_F(SystemWebAccess, AWaitGivenUpEndsTheRequestAtOnce) {
  {
    const RecordingWaitingHook hook(/*give_up_at=*/4);
    Text status;
    const auto start = std::chrono::steady_clock::now();
    const Text page = web_access({.address = url(routes::slow_share_path), .status_text = &status});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(page, "");
    EXPECT_TRUE(status.starts_with("711 ") || status.starts_with("712 ")) << status;
    EXPECT_LT(took, std::chrono::seconds(5)) << "the page comes after ten";
    EXPECT_EQ(hook.calls(), 4);
  }
  Text status;
  EXPECT_EQ(web_access({.address = url(routes::gbk_page_path), .status_text = &status}),
            routes::gbk_page);
  EXPECT_EQ(status, "200 OK");
}

TEST_F(SystemWebAccess, TheDefaultHeadersGoOnTheWire) {
  const Text echo = web_access({.address = url(routes::echo_path),
                                .extra_headers = "X-Test: yes"});
  for (const char* line :
       {"GET /echo HTTP/1.1\r\n",
        "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n",
        "Accept-Language: zh-cn\r\n", "Cache-Control: no-cache\r\n", "X-Test: yes\r\n"}) {
    EXPECT_NE(echo.find(line), std::string::npos) << line << " missing in\n" << echo;
  }
}

TEST_F(SystemWebAccess, RedirectsAreFollowedUnlessTurnedOff) {
  Text status;
  EXPECT_EQ(web_access({.address = url(routes::moved_path), .status_text = &status}),
            routes::gbk_page);
  EXPECT_EQ(status, "200 OK");

  Text redirect;
  web_access({.address = url(routes::moved_path),
              .no_redirect = true,
              .redirect_address = &redirect,
              .status_text = &status});
  EXPECT_EQ(status, "302 Found");
  EXPECT_EQ(redirect, routes::gbk_page_path);
}

TEST_F(SystemWebAccess, AnErrorStatusIsReported) {
  Text status;
  web_access({.address = url(routes::missing_path), .status_text = &status});
  EXPECT_EQ(status, "404 Not Found");
}

// The numbered message, and beside it the stage and, from the system's WinHTTP error, why.
TEST_F(SystemWebAccess, FailuresGiveTheirNumberedMessagesAndWhy) {
  const struct {
    const char* name;
    Text address;
    const char* code;
    RequestFailure stage;
    FailureKind why;
  } rows[] = {
      {"empty address", "", "701 ", RequestFailure::url_cracking, FailureKind::none},
      {"no scheme", "127.0.0.1/page", "701 ", RequestFailure::url_cracking, FailureKind::none},
      {"nothing listens", "http://127.0.0.1:1/page", "711 ", RequestFailure::sending,
       FailureKind::cannot_connect},
      {"no such name", "http://nonexistent.invalid/page", "711 ", RequestFailure::sending,
       FailureKind::name_not_resolved},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Text status;
    std::optional<WebAccessFailure> failure;
    EXPECT_EQ(web_access({.address = row.address, .status_text = &status, .failure = &failure}),
              "");
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.substr(0, 4), row.code) << status;
    EXPECT_EQ(status.back(), '!');
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->stage, row.stage);
    EXPECT_EQ(failure->reason.kind, row.why);
  }
  // Wine's WinHTTP refuses an untrusted certificate in the handshake itself
  // (ERROR_WINHTTP_SECURE_CHANNEL_ERROR), so it cannot say more than that the secure
  // connection failed; Windows' own names the certificate.
  std::optional<WebAccessFailure> failure;
  web_access({.address = untrusted_loopback_origin() + std::string(routes::media_path),
              .failure = &failure});
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->stage, RequestFailure::sending);
  EXPECT_TRUE(failure->reason.kind == FailureKind::certificate_untrusted ||
              failure->reason.kind == FailureKind::secure_channel_failed)
      << static_cast<int>(failure->reason.kind);
}

TEST_F(SystemWebAccess, PendingEventsAreHandledBeforeItReturns) {
  static int passes = 0;
  passes = 0;
  set_event_pump([] { ++passes; });
  web_access({.address = url(routes::gbk_page_path)});
  EXPECT_GT(passes, 0);
}

// Where the system's Adodb.Stream cannot be reached by member name (under Wine its IDispatch
// has no type library), the system's code pages recode the page instead.
TEST_F(SystemWebAccess, AUtf8PageIsRecodedToCodePage936) {
  const Text page = web_access({.address = url(routes::utf8_page_path)});
  EXPECT_NE(page.find("\xBC\xDB\xB8\xF1"), std::string::npos) << page;
}

}  // namespace
