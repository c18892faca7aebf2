#include "app/song_file_name.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "app/text_encoding.h"
#include "text/text_ops.h"

namespace {

constexpr std::size_t longest_file_name = 255;  // bytes of UTF-8
constexpr std::string_view extension = ".mp3";

// Separators and control characters cannot stand in a file name. Neither byte occurs inside
// a multi-byte character of the system code page, so bytes can be replaced one by one.
Text without_unsafe_characters(Text title) {
  std::replace_if(
      title.begin(), title.end(),
      [](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        return value == '/' || value < 0x20 || value == 0x7F;
      },
      '_');
  return title;
}

// The length in bytes of the character of the system code page (GB18030) that starts at
// `position`: one byte below 0x80, four when the second byte is a digit, otherwise two.
std::size_t character_length(const Text& text, std::size_t position) {
  const auto lead = static_cast<unsigned char>(text[position]);
  const std::size_t left = text.size() - position;
  if (lead < 0x80 || left == 1) return 1;
  const auto second = static_cast<unsigned char>(text[position + 1]);
  if (second >= '0' && second <= '9' && left >= 4) return 4;
  return 2;
}

#ifdef _WIN32
// The characters Windows reserves in file names. "\\" and "|" have the values of trail bytes
// of double-byte characters, so the title is walked character by character; a lead byte
// without a valid trail byte stands alone, so what follows it is still looked at.
Text without_reserved_characters(Text title) {
  constexpr std::string_view reserved = "\\:*?\"<>|";
  std::size_t position = 0;
  while (position < title.size()) {
    std::size_t length = character_length(title, position);
    const auto second = length > 1 ? static_cast<unsigned char>(title[position + 1]) : 0;
    if (length == 2 && (second < 0x40 || second == 0x7F || second == 0xFF)) length = 1;
    if (length == 1 && reserved.find(title[position]) != std::string_view::npos) {
      title[position] = '_';
    }
    position += length;
  }
  return title;
}

// Windows keeps the names of its devices (CON, NUL, COM1...) whatever extension follows, and
// ignores blanks at the end of the part before the first dot: that part gets a "_" appended.
Text without_device_name(Text title) {
  static constexpr std::string_view devices[] = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
      "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  const std::size_t stem_end = std::min(title.find('.'), title.size());
  std::string_view stem(title.data(), stem_end);
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  const bool is_device = std::any_of(std::begin(devices), std::end(devices), [&](auto device) {
    return stem.size() == device.size() &&
           std::equal(stem.begin(), stem.end(), device.begin(), [](char a, char b) {
             return a == b || (a >= 'a' && a <= 'z' && a - 'a' + 'A' == b);
           });
  });
  if (is_device) title = title.substr(0, stem.size()) + "_" + title.substr(stem.size());
  return title;
}
#endif

// The longest leading run of whole characters whose UTF-8 form fits in `limit` bytes.
Text shortened(const Text& text, std::size_t limit) {
  std::size_t kept = 0;
  std::size_t utf8_length = 0;
  while (kept < text.size()) {
    const std::size_t length = character_length(text, kept);
    utf8_length += text_to_utf8(text.substr(kept, length)).size();
    if (utf8_length > limit) break;
    kept += length;
  }
  return text.substr(0, kept);
}

}  // namespace

Text song_file_name(const Text& song_title) {
  const std::size_t limit = longest_file_name - extension.size();
  Text name = without_unsafe_characters(song_title);
#ifdef _WIN32
  name = without_device_name(without_reserved_characters(std::move(name)));
#endif
  if (text_to_utf8(name).size() > limit) name = shortened(name, limit);
  return join_text(std::move(name), extension);
}
