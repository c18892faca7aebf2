#pragma once
// UTF-8 strings as the wide-character API of Windows takes them (file names, addresses, shell
// calls), and back: the one conversion between UTF-8 and wchar_t strings.
#include <string>
#include <string_view>

std::wstring wide_from_utf8(std::string_view utf8);
std::string utf8_from_wide(std::wstring_view wide);
