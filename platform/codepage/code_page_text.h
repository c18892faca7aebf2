#pragma once
// Whole texts converted between a code page and UTF-16 with the two calls of codepage.h: one
// that sizes the result, one that fills it. In the program's own code pages (GBK, GB18030,
// UTF-8) runs of ASCII are copied and only the rest is converted, with the same result.
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

// `narrow` in `code_page` as UTF-16, zero units included; empty for the empty text and when
// the conversion fails.
std::u16string decode_code_page(std::string_view narrow, UINT code_page);

// `wide` in `code_page`, zero units included; empty for the empty text and when the
// conversion fails.
std::string encode_code_page(std::u16string_view wide, UINT code_page);
