/*
 * Fetches a cover through receive_media into a string capped at largest_cover. It refuses up front
 * when the head announces more, and keeps the picture only when its first bytes mark it as JPEG or
 * PNG.
 */
#include "app/command/song/cover_picture.h"

#include <cstdint>

#include "app/command/transfer/receive_media.h"

namespace {

// The picture's type from its first bytes; empty when it is neither JPEG nor PNG.
std::string_view picture_type(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  return {};
}

}  // namespace

CoverPicture fetch_cover(std::string_view address, const MediaProgress& progress) {
  if (address.empty()) return {};
  std::string bytes;
  const MediaReceiver sink{
      .head =
          [](const MediaHead& head) {
            return head.content_length <= static_cast<std::int64_t>(largest_cover);
          },
      .receive =
          [&bytes](const std::uint8_t* data, std::size_t size) {
            // Subtracting keeps the check from overflowing: bytes.size() never exceeds
            // largest_cover, so the difference never wraps.
            if (size > largest_cover - bytes.size()) return false;
            bytes.append(reinterpret_cast<const char*>(data), size);
            return true;
          },
      .progress = [&progress](std::int64_t, std::int64_t) { return !progress || progress(0, -1); },
  };
  // The callback empties what was gathered, so the bytes hold only the body received since
  // receive_media last called it.
  if (!receive_media(address, sink, [&bytes] { bytes.clear(); })) return {};
  const std::string_view type = picture_type(bytes);
  if (type.empty()) return {};
  return {.mime_type = std::string(type), .bytes = std::move(bytes)};
}
