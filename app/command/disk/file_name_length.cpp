/*
 * Cuts UTF-8 text to a byte limit, between characters.
 */
#include "app/command/disk/file_name_length.h"

namespace {

bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

void shorten_utf8(std::string& utf8, std::size_t limit) {
  if (utf8.size() <= limit) return;
  std::size_t end = limit;
  while (end > 0 && is_continuation_byte(utf8[end])) --end;
  utf8.resize(end);
}
