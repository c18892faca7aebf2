#include "app/command/song_file_name.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "app/command/text_encoding.h"

namespace {

constexpr std::size_t longest_file_name = 255;  // bytes
constexpr std::string_view extension = ".mp3";

// Separators and control characters cannot stand in a file name. Neither byte occurs inside
// a multi-byte character of UTF-8, so bytes can be replaced one by one.
void replace_unsafe_characters(std::string& name) {
  std::replace_if(
      name.begin(), name.end(),
      [](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        return value == '/' || value < 0x20 || value == 0x7F;
      },
      '_');
}

bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
void shorten(std::string& utf8, std::size_t limit) {
  if (utf8.size() <= limit) return;
  std::size_t end = limit;
  while (end > 0 && is_continuation_byte(utf8[end])) --end;
  utf8.resize(end);
}

}  // namespace

std::string song_file_name(const Text& song_title) {
  std::string name = text_to_utf8(song_title);
  replace_unsafe_characters(name);
  shorten(name, longest_file_name - extension.size());
  return name.append(extension);
}
