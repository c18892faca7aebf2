#pragma once
// Text and paths to and from the wide strings of the Win32 API: texts read as GB18030, paths in
// UTF-8; the machine's ANSI code page never comes into it.
#include <string>
#include <string_view>

#include "app/command/text_encoding.h"

inline std::wstring to_wide_string(const Text& text) {
  const std::u16string wide = text_to_wide(text);
  return std::wstring(wide.begin(), wide.end());
}

inline Text from_wide_string(std::wstring_view wide) {
  return wide_to_text(std::u16string(wide.begin(), wide.end()));
}

inline std::wstring to_wide_path(std::string_view utf8) {
  const std::u16string wide = utf8_to_wide(utf8);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string from_wide_path(std::wstring_view wide) {
  return wide_to_utf8(std::u16string(wide.begin(), wide.end()));
}
