#pragma once
// Text crossing out of the program to the file system, the terminal and the Win32 API. Text
// is read as GB18030 (text/text_code_page.h) on every system, whatever the machine's ANSI code
// page, so every character of a title survives the trip; the file system and the terminal
// take UTF-8, and paths go through the program in UTF-8 on Windows too, where the
// wide-character API takes them in UTF-16.
#include <string>
#include <string_view>

#include "text/types.h"

std::string text_to_utf8(const Text& text);
Text utf8_to_text(std::string_view utf8);

std::u16string text_to_wide(const Text& text);
Text wide_to_text(std::u16string_view wide);

std::u16string utf8_to_wide(std::string_view utf8);
std::string wide_to_utf8(std::u16string_view wide);
