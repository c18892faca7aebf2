/*
 * Classifies a media body by signature bytes at fixed offsets, maps the kind to a file extension,
 * and separately spots a body or Content-Type value that marks a web page. song_type checks the
 * signatures in a fixed order and falls back to unknown. The web-page checks first skip blanks
 * with leading_blanks, then compare without regard to case.
 */
#include "app/command/song/song_type.h"

#include <algorithm>
#include <cctype>

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
  // The length test runs first, so std::equal never reads past the span; a body shorter than
  // offset plus magic simply does not match.
  return bytes.size() >= offset + magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char expected, std::uint8_t byte) {
                      return static_cast<std::uint8_t>(expected) == byte;
                    });
}

bool starts_with_ignoring_case(std::span<const std::uint8_t> bytes, std::string_view word) {
  return bytes.size() >= word.size() &&
         std::equal(word.begin(), word.end(), bytes.begin(), [](char expected, std::uint8_t byte) {
           // Only the body byte is lowered, so `word` must already be lowercase; the byte's
           // promoted value lies in the range std::tolower accepts.
           return std::tolower(byte) == expected;
         });
}

// An MPEG audio frame starts with 11 set bits of frame sync.
bool starts_with_mpeg_frame(std::span<const std::uint8_t> bytes) {
  // Masking with 0xE0 keeps the top three bits, which together with the 0xFF byte make the 11 sync
  // bits: FF FB matches, FF 1B does not.
  return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
}

}  // namespace

std::size_t leading_blanks(std::span<const std::uint8_t> first_bytes) {
  const auto is_blank = [](std::uint8_t byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\f';
  };
  return static_cast<std::size_t>(
      std::find_if_not(first_bytes.begin(), first_bytes.end(), is_blank) - first_bytes.begin());
}

SongType song_type(std::span<const std::uint8_t> first_bytes) {
  // "ftyp" sits at offset 4, after the box's four-byte size, so with 12 deciding bytes every
  // signature here fits.
  if (starts_with(first_bytes, 4, "ftyp")) return SongType::mp4;
  if (starts_with(first_bytes, 0, "OggS")) return SongType::ogg;
  if (starts_with(first_bytes, 0, "fLaC")) return SongType::flac;
  if (starts_with(first_bytes, 0, "RIFF") && starts_with(first_bytes, 8, "WAVE")) {
    return SongType::wav;
  }
  // This loose two-byte frame test runs only after every four-byte signature has failed.
  if (starts_with(first_bytes, 0, "ID3") || starts_with_mpeg_frame(first_bytes)) {
    return SongType::mp3;
  }
  return SongType::unknown;
}

std::string_view song_extension(SongType type) {
  switch (type) {
    case SongType::mp4:
      return ".m4a";
    case SongType::ogg:
      return ".ogg";
    case SongType::flac:
      return ".flac";
    case SongType::wav:
      return ".wav";
    case SongType::mp3:
    case SongType::unknown:
      break;
  }
  return ".mp3";
}

bool starts_like_web_page(std::span<const std::uint8_t> first_bytes) {
  const std::span<const std::uint8_t> rest = first_bytes.subspan(leading_blanks(first_bytes));
  return starts_with_ignoring_case(rest, "<!doctype") || starts_with_ignoring_case(rest, "<html") ||
         starts_with_ignoring_case(rest, "<?xml") || starts_with(rest, 0, "{");
}

bool declares_text(std::string_view content_type) {
  // Viewing the characters as bytes lets the span helpers serve here too: " Text/html" skips one
  // blank and matches "text/".
  const auto* first = reinterpret_cast<const std::uint8_t*>(content_type.data());
  const std::span<const std::uint8_t> value(first, content_type.size());
  return starts_with_ignoring_case(value.subspan(leading_blanks(value)), "text/");
}
