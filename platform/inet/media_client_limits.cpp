// The limits on a slow server that every media fetch takes, on either platform.
#include <chrono>

#include "platform/base/shared_setting.h"
#include "platform/inet/media_client_testing.h"

namespace {

SharedSetting<ArrivalLimits> arrival_limits({
    .stall = std::chrono::seconds(60),
    .trickle_window = std::chrono::seconds(60),
    .trickle_bytes = 1024,
});

}  // namespace

ArrivalLimits media_client_arrival_limits() {
  return arrival_limits.get();
}

void media_client_set_arrival_limits(const ArrivalLimits& limits) {
  arrival_limits.set(limits);
}
