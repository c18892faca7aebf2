#pragma once
// Text crossing out of the program to the file system and the terminal. Text is held in the
// system ANSI code page (GB18030), so every character of a title survives the trip; the file
// system and the terminal take UTF-8.
#include <string>
#include <string_view>

#include "text/types.h"

std::string text_to_utf8(const Text& text);
Text utf8_to_text(std::string_view utf8);
