#include "platform/inet/arrival_watch.h"

namespace {

// Samples per window: the count over a window is known to within one sample interval.
constexpr int samples_per_window = 64;

}  // namespace

ArrivalWatch::ArrivalWatch(const ArrivalLimits& limits, Clock::time_point start)
    : limits_(limits), start_(start), last_arrival_(start), samples_{{start, 0}} {}

void ArrivalWatch::arrived(std::size_t bytes, Clock::time_point now) {
  if (bytes == 0) return;
  total_ += static_cast<std::int64_t>(bytes);
  last_arrival_ = now;
  if (now - samples_.back().time >= limits_.trickle_window / samples_per_window) {
    samples_.push_back({now, total_});
  }
}

bool ArrivalWatch::stalled(Clock::time_point now) const {
  return now - last_arrival_ >= limits_.stall;
}

bool ArrivalWatch::too_slow(Clock::time_point now) {
  if (stalled(now)) return true;
  const Clock::time_point window_start = now - limits_.trickle_window;
  if (start_ > window_start) return false;  // not one whole window yet
  while (samples_.size() > 1 && samples_[1].time <= window_start) samples_.pop_front();
  // The first sample counts no more than had arrived when the window began, so the bytes
  // within it are never undercounted.
  return total_ - samples_.front().total < limits_.trickle_bytes;
}

FailureReason ArrivalWatch::why_too_slow(Clock::time_point now) const {
  if (stalled(now)) {
    return {.kind = FailureKind::stalled, .limit_ms = limits_.stall.count()};
  }
  return {.kind = FailureKind::trickle,
          .limit_ms = limits_.trickle_window.count(),
          .limit_bytes = limits_.trickle_bytes};
}
