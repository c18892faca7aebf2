#pragma once
// The text held in a block of global memory, the way the clipboard and OLE drag and drop hand
// over CF_UNICODETEXT.
#include <windows.h>

#include <cstddef>
#include <string>

// The UTF-16 text in `memory`, up to its terminating zero or the end of the block; empty
// when the block cannot be locked or the text is longer than `longest` characters.
std::wstring global_text(HGLOBAL memory, std::size_t longest);
