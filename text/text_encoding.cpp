/*
 * Every conversion passes through UTF-16. Text is decoded and encoded with text_code_page() and
 * UTF-8 with CP_UTF8, so turning Text into UTF-8 is a decode from the Text code page followed by a
 * UTF-8 encode.
 */
#include "text/text_encoding.h"

#include "platform/codepage/code_page_text.h"
#include "text/text_code_page.h"

std::string text_to_utf8(const Text& text) {
  return encode_code_page(decode_code_page(text, text_code_page()), CP_UTF8);
}

Text utf8_to_text(std::string_view utf8) {
  return encode_code_page(decode_code_page(utf8, CP_UTF8), text_code_page());
}

std::u16string text_to_wide(const Text& text) {
  return decode_code_page(text, text_code_page());
}

Text wide_to_text(std::u16string_view wide) {
  return encode_code_page(wide, text_code_page());
}

std::u16string utf8_to_wide(std::string_view utf8) {
  return decode_code_page(utf8, CP_UTF8);
}

std::string wide_to_utf8(std::u16string_view wide) {
  return encode_code_page(wide, CP_UTF8);
}
