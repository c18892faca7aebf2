#include "app/command/transfer/download_file.h"

#include <algorithm>
#include <cstdint>

#include "app/command/transfer/receive_media.h"
#include "text/text_encoding.h"

namespace {

// A declared length beyond this is not trusted for reserving memory up front; the buffer
// then grows as the body arrives.
constexpr std::int64_t largest_reservation = std::int64_t{1} << 30;

}  // namespace

Bytes download_file(const Text& address) {
  if (address.empty()) return {};
  Bytes body;
  const MediaReceiver memory_sink{
      .head =
          [&body](const MediaHead& head) {
            if (head.content_length > 0) {
              body.reserve(
                  static_cast<std::size_t>(std::min(head.content_length, largest_reservation)));
            }
            return true;
          },
      .receive =
          [&body](const std::uint8_t* data, std::size_t size) {
            body.insert(body.end(), data, data + size);
            return true;
          },
      .progress = {},
  };
  if (!receive_media(text_to_utf8(address), memory_sink, [&body] { body.clear(); })) return {};
  return body;
}
