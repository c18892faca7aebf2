#include "web/wide_text.h"

#include "platform/codepage/code_page_text.h"

std::u16string wide_text(const Text& text) {
  // A Text holds no zero byte; should one slip in, the text ends there.
  return decode_code_page(text.c_str(), CP_GBK);
}
