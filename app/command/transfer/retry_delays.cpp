/*
 * Keeps the retry waits in one shared setting, so whatever a test sets is what each later call
 * returns.
 */
#include "app/command/transfer/retry_delays.h"

#include "platform/base/shared_setting.h"

namespace {

SharedSetting<RetryDelays> retry_delays(
    {std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(4)});

}  // namespace

RetryDelays media_retry_delays() {
  return retry_delays.get();
}

void media_set_retry_delays(const RetryDelays& delays) {
  retry_delays.set(delays);
}
