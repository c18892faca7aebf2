#include "web/code_page_recoding.h"

#include "platform/codepage/charset_labels.h"
#include "platform/codepage/code_page_text.h"
#include "regex/automation_text.h"

namespace {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

std::optional<Text> recode_with_code_page(std::string_view body, const Text& charset) {
  const Charset* known = charset_of_label(std::string_view(charset));
  if (known == nullptr || known->code_page == 0) return std::nullopt;
  if (known->code_page == CP_UTF8 && body.starts_with(utf8_byte_order_mark)) {
    body.remove_prefix(utf8_byte_order_mark.size());
  }
  const std::u16string units = decode_code_page(body, known->code_page);
  // Nothing from something: the system has no such code page.
  if (units.empty() && !body.empty()) return std::nullopt;
  // The stream's text reaches the program as an automation string; this one does too.
  return from_automation_string(units);
}
