#pragma once
// Shortens the waits before the retries of a broken media transfer while it lives, so that
// a test of a connection that breaks takes milliseconds instead of seconds.
#include <chrono>

#include "app/command/transfer/retry_delays.h"

namespace test_support {

class ShortRetryDelays {
 public:
  explicit ShortRetryDelays(
      const RetryDelays& delays = RetryDelays(3, std::chrono::milliseconds(10)))
      : saved_(media_retry_delays()) {
    media_set_retry_delays(delays);
  }
  ~ShortRetryDelays() { media_set_retry_delays(saved_); }
  ShortRetryDelays(const ShortRetryDelays&) = delete;
  ShortRetryDelays& operator=(const ShortRetryDelays&) = delete;

 private:
  RetryDelays saved_;
};

}  // namespace test_support
