/*
 * Converts text between the system ANSI code page, UTF-16 and UTF-8 with the Windows conversion
 * calls. UTF-8 conversions pass through UTF-16 on the way.
 */
#include "app/text_encoding.h"

#include <climits>

#include "platform/codepage/codepage.h"

namespace {

std::u16string decode(std::string_view bytes, UINT code_page) {
  // Empty input, input too long for an int count, or any failed call gives an empty result, so
  // callers cannot tell failure from empty text.
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  const int length = static_cast<int>(bytes.size());
  // The first call, with no buffer, only measures; the second fills a buffer of exactly that size.
  const int needed = MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  if (MultiByteToWideChar(code_page, 0, bytes.data(), length, wide.data(), needed) != needed) {
    return {};
  }
  return wide;
}

std::string encode(std::u16string_view wide, UINT code_page) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int length = static_cast<int>(wide.size());
  const int needed =
      WideCharToMultiByte(code_page, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(code_page, 0, wide.data(), length, bytes.data(), needed, nullptr,
                          nullptr) != needed) {
    return {};
  }
  return bytes;
}

}  // namespace

std::u16string text_to_wide(const Text& text) {
  return decode(text, CP_ACP);
}

Text wide_to_text(std::u16string_view wide) {
  return encode(wide, CP_ACP);
}

std::string text_to_utf8(const Text& text) {
  return encode(decode(text, CP_ACP), CP_UTF8);
}

Text utf8_to_text(std::string_view utf8) {
  return encode(decode(utf8, CP_UTF8), CP_ACP);
}
