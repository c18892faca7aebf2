#pragma once
// Text to and from the wide strings of the Win32 API, read as GB18030 (paths in UTF-8 go through
// platform/codepage/wide_utf8.h); the machine's ANSI code page never comes into it.
#include <string>
#include <string_view>

#include "text/text_encoding.h"

inline std::wstring to_wide_string(const Text& text) {
  const std::u16string wide = text_to_wide(text);
  return std::wstring(wide.begin(), wide.end());
}

inline Text from_wide_string(std::wstring_view wide) {
  return wide_to_text(std::u16string(wide.begin(), wide.end()));
}

