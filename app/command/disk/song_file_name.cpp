#include "app/command/disk/song_file_name.h"

#include <algorithm>
#include <cstddef>

#include "app/command/disk/file_name_length.h"
#include "text/text_encoding.h"

namespace {

#ifdef _WIN32
// Besides separators and control characters, Windows reserves these in file names.
constexpr std::string_view reserved_characters = "/\\:*?\"<>|";
#else
constexpr std::string_view reserved_characters = "/";
#endif

// Separators, the characters the file system reserves and control characters cannot stand
// in a file name. No ASCII byte occurs inside a multi-byte character of UTF-8, so bytes can
// be replaced one by one.
void replace_unsafe_characters(std::string& name) {
  std::replace_if(
      name.begin(), name.end(),
      [](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        return reserved_characters.find(byte) != std::string_view::npos || value < 0x20 ||
               value == 0x7F;
      },
      '_');
}

#ifdef _WIN32
// Windows keeps the names of its devices (CON, NUL, COM1...) whatever extension follows, and
// ignores blanks at the end of the part before the first dot: that part gets a "_" appended.
void append_to_device_name(std::string& name) {
  static constexpr std::string_view devices[] = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
      "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  std::string_view stem = std::string_view(name).substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  const bool is_device = std::any_of(std::begin(devices), std::end(devices), [&](auto device) {
    return std::equal(stem.begin(), stem.end(), device.begin(), device.end(), [](char a, char b) {
      return a == b || (a >= 'a' && a <= 'z' && a - 'a' + 'A' == b);
    });
  });
  if (is_device) name.insert(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), '_');
}
#endif

}  // namespace

std::string song_file_name(const Text& song_title, std::string_view extension) {
  std::string name = text_to_utf8(song_title);
  replace_unsafe_characters(name);
#ifdef _WIN32
  append_to_device_name(name);
#endif
  shorten_utf8(name, longest_file_name - extension.size());
  // Ending in its extension, the name never ends in a dot or a blank, which Windows would drop.
  return name.append(extension);
}
