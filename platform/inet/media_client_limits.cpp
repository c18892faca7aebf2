// The limits on a slow server that every media fetch takes, on either platform.
#include <chrono>
#include <mutex>

#include "platform/inet/media_client_testing.h"

namespace {

std::mutex limits_mutex;
ArrivalLimits arrival_limits{
    .stall = std::chrono::seconds(60),
    .trickle_window = std::chrono::seconds(60),
    .trickle_bytes = 1024,
};

}  // namespace

ArrivalLimits media_client_arrival_limits() {
  std::lock_guard lock(limits_mutex);
  return arrival_limits;
}

void media_client_set_arrival_limits(const ArrivalLimits& limits) {
  std::lock_guard lock(limits_mutex);
  arrival_limits = limits;
}
