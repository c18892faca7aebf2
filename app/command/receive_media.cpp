/*
 * Wraps the caller's sink in a receiver whose expect refuses any status outside 200 to 299 before
 * the sink is asked, then judges the fetch by its result.
 */
#include "app/command/receive_media.h"

#include <cstdint>

namespace {

bool is_success(long status) {
  return status >= 200 && status <= 299;
}

}  // namespace

bool receive_media(std::string_view address, const MediaReceiver& sink) {
  const MediaReceiver receiver{
      .expect =
          [&sink](long status, std::int64_t content_length) {
            if (!is_success(status)) return false;
            return !sink.expect || sink.expect(status, content_length);
          },
      .receive = sink.receive,
      .progress = sink.progress,
  };
  const MediaFetchResult result = media_fetch(address, receiver);
  // A 2xx status is not enough on its own: complete must also be true, so a body that ends early
  // fails.
  return result.responded && is_success(result.status) && result.complete;
}
