/*
 * Converts by decoding from one code page and encoding into the other: CP_ACP and CP_UTF8.
 */
#include "app/command/text_encoding.h"

#include "platform/codepage/code_page_text.h"

std::string text_to_utf8(const Text& text) {
  return encode_code_page(decode_code_page(text, CP_ACP), CP_UTF8);
}

Text utf8_to_text(std::string_view utf8) {
  return encode_code_page(decode_code_page(utf8, CP_UTF8), CP_ACP);
}
