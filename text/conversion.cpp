/*
 * Converts between code page 936 Text and UTF-16, either as a string of units or as Bytes holding
 * the units in native order. The Bytes form can end with a zero unit, and converting back cuts the
 * result at the first zero.
 */
#include "text/conversion.h"

#include <cstring>
#include <string>

#include "platform/codepage/code_page_text.h"

std::u16string ansi_to_wide(const Text& text) {
  // A Text holds no zero byte; should one slip in, the text ends there.
  return decode_code_page(text.c_str(), CP_GBK);
}

Bytes ansi_to_unicode(const Text& text, bool omit_terminator) {
  const std::u16string wide = ansi_to_wide(text);
  if (wide.empty()) return {};
  // For example, a two-unit text gives three units, or six bytes, with the terminator, and four
  // bytes without it.
  const std::size_t units = wide.size() + (omit_terminator ? 0 : 1);
  Bytes utf16(units * sizeof(char16_t), 0);
  std::memcpy(utf16.data(), wide.data(), wide.size() * sizeof(char16_t));
  return utf16;
}

Text unicode_to_ansi(const Bytes& utf16) {
  std::u16string wide(utf16.size() / sizeof(char16_t), u'\0');
  if (!wide.empty()) std::memcpy(wide.data(), utf16.data(), wide.size() * sizeof(char16_t));
  const Text narrow = encode_code_page(wide, CP_GBK);
  return narrow.substr(0, narrow.find('\0'));
}
