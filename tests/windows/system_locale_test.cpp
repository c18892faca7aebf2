// The system locale a run of the Windows tests is for. scripts/test-windows runs the tests
// whose outcome may hang on the ANSI code page under several locales, and names the code page
// Wine is to take from each, so that a run meant for an English or Japanese Windows cannot
// quietly run under another.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

TEST(SystemLocale, TheAnsiCodePageIsTheOneThisRunIsFor) {
  const char* expected = std::getenv("SONGSAVER_TEST_ANSI_CODE_PAGE");
  if (expected == nullptr) {
    GTEST_SKIP() << "SONGSAVER_TEST_ANSI_CODE_PAGE is not set (run through scripts/test-windows)";
  }
  EXPECT_EQ(GetACP(), std::stoul(expected));
}

}  // namespace
