#pragma once
// What the clipboard holds as text.
#include <windows.h>

#include <cstddef>
#include <string>

// The clipboard's Unicode text (CF_UNICODETEXT), the clipboard opened for `window`; empty
// when it holds none, when another program has it open, or when the text is longer than
// `longest` characters.
std::wstring clipboard_text(HWND window, std::size_t longest);
