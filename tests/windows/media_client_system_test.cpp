// The media client over the system's WinINet, against the loopback server.
#include <gtest/gtest.h>

#include <string>

#include "platform/inet/media_client.h"
#include "tests/windows/loopback_origin.h"
#include "tests/windows/loopback_routes.h"

namespace {

namespace routes = loopback_routes;

struct Fetched {
  MediaFetchResult result;
  std::int64_t announced = -2;
  std::string body;
};

Fetched fetch(std::string_view path) {
  Fetched fetched;
  const MediaReceiver receiver{
      .expect = [&](std::int64_t length) { fetched.announced = length; },
      .receive =
          [&](const std::uint8_t* data, std::size_t size) {
            fetched.body.append(reinterpret_cast<const char*>(data), size);
            return true;
          },
  };
  fetched.result = media_fetch(loopback_origin() + std::string(path), receiver);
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

TEST_F(SystemMediaClient, AnErrorStatusIsReported) {
  const Fetched fetched = fetch(routes::missing_path);
  EXPECT_TRUE(fetched.result.responded);
  EXPECT_EQ(fetched.result.status, 404);
}

TEST_F(SystemMediaClient, UnusableAddressesFetchNothing) {
  for (const char* address : {"", "ftp://127.0.0.1/x", "no address", "http://127.0.0.1:1/x"}) {
    SCOPED_TRACE(address);
    const MediaFetchResult result = media_fetch(address, {});
    EXPECT_FALSE(result.responded);
    EXPECT_FALSE(result.complete);
  }
}

}  // namespace
