/*
 * Re-encodes a UTF-8 literal into code page 936 by way of UTF-16.
 */
#include "text/literal.h"

#include <string_view>

#include "platform/codepage/code_page_text.h"

Text gbk_literal(std::u8string_view utf8) {
  return encode_code_page(
      decode_code_page(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()),
                       CP_UTF8),
      CP_GBK);
}
