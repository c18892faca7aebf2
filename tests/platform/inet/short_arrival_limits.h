#pragma once
// Shortens the media client's limits on slow servers while it lives, so that a test of a
// stalled or trickling server takes a second instead of a minute.
#include "platform/inet/media_client_testing.h"

namespace test_support {

class ShortArrivalLimits {
 public:
  explicit ShortArrivalLimits(const ArrivalLimits& limits) : saved_(media_client_arrival_limits()) {
    media_client_set_arrival_limits(limits);
  }
  ~ShortArrivalLimits() { media_client_set_arrival_limits(saved_); }
  ShortArrivalLimits(const ShortArrivalLimits&) = delete;
  ShortArrivalLimits& operator=(const ShortArrivalLimits&) = delete;

 private:
  ArrivalLimits saved_;
};

}  // namespace test_support
