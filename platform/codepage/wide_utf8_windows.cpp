/*
 * Converts UTF-8 to and from wchar_t strings through the UTF-16 code-page calls, copying units
 * element by element.
 */
#include "platform/codepage/wide_utf8.h"

#include "platform/codepage/code_page_text.h"

std::wstring wide_from_utf8(std::string_view utf8) {
  const std::u16string wide = decode_code_page(utf8, CP_UTF8);
  return std::wstring(wide.begin(), wide.end());
}

std::string utf8_from_wide(std::wstring_view wide) {
  return encode_code_page(std::u16string(wide.begin(), wide.end()), CP_UTF8);
}
