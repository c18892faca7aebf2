#include "regex/automation_text.h"

#include <algorithm>

#include "platform/codepage/code_page_text.h"
#include "platform/codepage/codepage.h"
#include "text/text_code_page.h"

namespace {

// Texts are far below 2 GiB; longer ones would not fit the platform's int sizes.
int as_int(std::size_t length) {
  return static_cast<int>(length);
}

// Member names and most values are ASCII, which the code page maps one to one; they are
// copied across without a trip through the converter.
template <class Unit>
bool all_ascii(std::basic_string_view<Unit> units) {
  return std::all_of(units.begin(), units.end(),
                     [](Unit unit) { return static_cast<std::uint32_t>(unit) < 0x80; });
}

}  // namespace

std::u16string to_automation_string(const Text& text) {
  if (all_ascii(std::string_view(text))) return std::u16string(text.begin(), text.end());
  return decode_code_page(text, text_code_page());
}

Text from_automation_string(std::u16string_view units) {
  // A Text never holds a zero byte, so the string ends at its first zero unit.
  units = units.substr(0, units.find(u'\0'));
  if (all_ascii(units)) return Text(units.begin(), units.end());
  return encode_code_page(units, text_code_page());
}

std::int32_t text_offset_of_units(const Text& text, std::size_t units) {
  const std::string_view bytes(text);
  if (all_ascii(bytes.substr(0, units))) return as_int(std::min(units, bytes.size()));
  return as_int(narrow_length_of_wide_prefix(text_code_page(), bytes, units));
}
