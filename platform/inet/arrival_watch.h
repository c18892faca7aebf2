#pragma once
// Decides when a transfer has become too slow to go on: nothing arrived for a while, or too
// little arrived within a recent window (a server that trickles a byte now and then).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/base/failure_reason.h"

struct ArrivalLimits {
  std::chrono::milliseconds stall;           // gives up after this long without a byte
  std::chrono::milliseconds trickle_window;  // and when fewer than `trickle_bytes`
  std::int64_t trickle_bytes;                // arrived within the last window this long
};

class ArrivalWatch {
 public:
  using Clock = std::chrono::steady_clock;

  ArrivalWatch(const ArrivalLimits& limits, Clock::time_point start);

  void arrived(std::size_t bytes, Clock::time_point now);
  // True once either limit is passed. Exact to the time between two calls.
  bool too_slow(Clock::time_point now);
  // True once nothing arrived for the stall limit.
  bool stalled(Clock::time_point now) const;
  // Which limit a transfer that is too slow has passed: stalled or trickle, with the limit.
  FailureReason why_too_slow(Clock::time_point now) const;

 private:
  struct Sample {
    Clock::time_point time;
    std::int64_t total;  // bytes arrived up to `time`
  };

  ArrivalLimits limits_;
  Clock::time_point start_;
  Clock::time_point last_arrival_;
  std::int64_t total_ = 0;
  // Oldest first, at least a sample interval apart, so their number stays small whatever the
  // rate; the first one lies at or before the start of the current window.
  std::deque<Sample> samples_;
};
