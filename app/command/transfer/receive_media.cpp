#include "app/command/transfer/receive_media.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "app/command/transfer/host_pauses.h"
#include "app/command/transfer/media_resume.h"
#include "app/command/transfer/retry_after.h"
#include "app/command/transfer/retry_delays.h"

namespace {

// How often the progress is asked during a wait before a retry.
constexpr std::chrono::milliseconds wait_step(50);
// The longest wait a server may ask for with "Retry-After"; one that asks for more gets no
// retry.
constexpr std::chrono::milliseconds longest_asked_wait = std::chrono::seconds(60);

bool is_success(long status) {
  return status >= 200 && status <= 299;
}

// "Too Many Requests" and "Service Unavailable": the server is busy, and may say how long.
bool is_busy(long status) {
  return status == 429 || status == 503;
}

// One body across the tries that fetch it, and the sink that takes it.
class ResumableTransfer {
 public:
  ResumableTransfer(const MediaReceiver& sink, const StartOver& start_over)
      : sink_(sink), start_over_(start_over) {}

  // One try: the rest of the body when it can be resumed, otherwise all of it. True when
  // the body is complete.
  bool fetch(std::string_view address) {
    range_ = validator_.empty() ? MediaRange{} : MediaRange{kept_, validator_};
    other_part_ = false;
    const MediaReceiver receiver{
        .head = [this](const MediaHead& head) { return take_head(head); },
        .receive = [this](const std::uint8_t* data, std::size_t size) { return take(data, size); },
        .progress = [this](std::int64_t, std::int64_t) { return tell_progress(); },
    };
    busy_wait_.reset();
    asked_wait_.reset();
    const MediaFetchResult result = media_fetch(address, receiver, range_);
    if (result.responded && is_busy(result.status) && busy_wait_ &&
        *busy_wait_ <= longest_asked_wait) {
      asked_wait_ = busy_wait_;
      pause_host(address, PauseClock::now() + *busy_wait_);
    }
    if (other_part_) {
      // Asked to stop by this transfer itself: why the body is missing stays the earlier try's.
      forget_body();
    } else {
      last_broke_ = result.broke();
      failure_ = result.responded && !is_success(result.status)
                     ? FailureReason{.kind = FailureKind::http_status, .http_status = result.status}
                     : result.failure;
    }
    return result.responded && is_success(result.status) && result.complete;
  }

  // Why the last try that counts did not bring the body: an error status as the kind
  // http_status, otherwise what the media client said; stopped when a wait was stopped.
  const FailureReason& failure() const { return failure_; }

  // Whether another try may bring the rest: the body broke off, the server sent a part
  // that does not continue it, or it was busy and said how long to wait.
  bool worth_retrying() const {
    return !sink_stopped_ && (last_broke_ || other_part_ || asked_wait_);
  }

  // The wait the server asked for before the next try, if it asked for one.
  const std::optional<std::chrono::milliseconds>& asked_wait() const { return asked_wait_; }

  // Waits `delay`, asking the progress meanwhile; false when it said stop.
  bool wait(std::chrono::milliseconds delay) {
    const auto end = std::chrono::steady_clock::now() + delay;
    for (;;) {
      if (!tell_progress()) {
        failure_ = {.kind = FailureKind::stopped};
        return false;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= end) return true;
      std::this_thread::sleep_for(
          std::min<std::chrono::steady_clock::duration>(wait_step, end - now));
    }
  }

 private:
  bool take_head(const MediaHead& head) {
    if (is_busy(head.status)) {
      busy_wait_ = retry_after_wait(head.retry_after, std::chrono::system_clock::now());
    }
    if (!is_success(head.status)) return false;
    if (range_.first_byte > 0) {
      if (continues_body(head, range_.first_byte, range_.if_range, whole_length_)) return true;
      // A part of another version, or another part: no byte of it may join the body.
      if (head.status == 206) {
        other_part_ = true;
        return false;
      }
    }
    // The body from its first byte, maybe another version of it: what the sink holds goes.
    if (kept_ > 0) start_over_();
    kept_ = 0;
    whole_length_ = head.content_length;
    validator_ = resume_validator(head);
    return heard(!sink_.head || sink_.head(head));
  }

  bool take(const std::uint8_t* data, std::size_t size) {
    if (!heard(!sink_.receive || sink_.receive(data, size))) return false;
    kept_ += static_cast<std::int64_t>(size);
    return true;
  }

  bool tell_progress() { return heard(!sink_.progress || sink_.progress(kept_, whole_length_)); }

  // Notes when the sink said stop, which ends the transfer for good.
  bool heard(bool go_on) {
    if (!go_on) sink_stopped_ = true;
    return go_on;
  }

  void forget_body() {
    if (kept_ > 0) start_over_();
    kept_ = 0;
    whole_length_ = -1;
    validator_.clear();
  }

  const MediaReceiver& sink_;
  const StartOver& start_over_;
  std::int64_t kept_ = 0;           // bytes of the body the sink holds, from its first one
  std::int64_t whole_length_ = -1;  // the body's length, when the server told it
  std::string validator_;           // the version of the body; empty when it cannot resume
  MediaRange range_;                // what the try in progress asked for
  bool other_part_ = false;         // the try got a part that does not continue the body
  bool last_broke_ = false;
  std::optional<std::chrono::milliseconds> busy_wait_;   // what a busy server's head asked for
  std::optional<std::chrono::milliseconds> asked_wait_;  // the wait before the next try
  FailureReason failure_;
  bool sink_stopped_ = false;
};

}  // namespace

bool receive_media(std::string_view address, const MediaReceiver& sink, const StartOver& start_over,
                   FailureReason* failure) {
  ResumableTransfer transfer(sink, start_over);
  const RetryDelays delays = media_retry_delays();
  for (std::size_t retry = 0;; ++retry) {
    // A host that asked for a wait (for this song or another) is not asked again before.
    const auto resumes = host_resumes(address);
    if (const auto now = PauseClock::now(); resumes > now) {
      if (!transfer.wait(std::chrono::ceil<std::chrono::milliseconds>(resumes - now))) {
        if (failure != nullptr) *failure = transfer.failure();
        return false;
      }
    }
    if (transfer.fetch(address)) return true;
    const std::chrono::milliseconds delay = retry < delays.size()
                                                ? transfer.asked_wait().value_or(delays[retry])
                                                : std::chrono::milliseconds(0);
    if (!transfer.worth_retrying() || retry == delays.size() || !transfer.wait(delay)) {
      if (failure != nullptr) *failure = transfer.failure();
      return false;
    }
  }
}
