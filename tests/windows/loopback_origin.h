#pragma once
// The origin of the loopback server ("http://127.0.0.1:PORT") that scripts/test-windows
// started, from SONGSAVER_TEST_ORIGIN; a test without it is skipped with that reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline std::string loopback_origin() {
  const char* origin = std::getenv("SONGSAVER_TEST_ORIGIN");
  return origin != nullptr ? origin : "";
}

// The same server's HTTPS origin whose certificate nobody trusts
// ("https://127.0.0.1:PORT", from SONGSAVER_TEST_UNTRUSTED_ORIGIN); it serves the media.
inline std::string untrusted_loopback_origin() {
  const char* origin = std::getenv("SONGSAVER_TEST_UNTRUSTED_ORIGIN");
  return origin != nullptr ? origin : "";
}

#define SKIP_WITHOUT_LOOPBACK_SERVER()                                                   \
  if (loopback_origin().empty()) {                                                       \
    GTEST_SKIP() << "SONGSAVER_TEST_ORIGIN is not set: no loopback server (run through " \
                    "scripts/test-windows)";                                             \
  }
