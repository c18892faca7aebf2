/*
 * Turns every placeholder into a double quote, matching it case-sensitively from the first byte.
 */
#include "text/quote_placeholder.h"

#include "text/literal.h"
#include "text/text_ops.h"

Text with_quotes(const Text& text) {
  static const Text placeholder = gbk_literal(u8"#引号");
  return replace_text(text, placeholder, Text("\""), std::nullopt, std::nullopt, true);
}
