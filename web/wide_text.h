#pragma once
// Texts handed to the HTTP interface: code page 936 converted to UTF-16 (as ansi_to_unicode
// converts), held as a terminated std::u16string so a pointer to it can be passed on.
#include <string>

#include "text/types.h"

std::u16string wide_text(const Text& text);
