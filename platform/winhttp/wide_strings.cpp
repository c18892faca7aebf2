/*
 * Views a NUL-terminated UTF-16 string, taking a null pointer as empty.
 */
#include "platform/winhttp/wide_strings.h"

std::u16string_view terminated_view(LPCWSTR text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}
