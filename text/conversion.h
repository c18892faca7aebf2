#pragma once
// Moves between code page 936 text and UTF-16, the one conversion every Text handed to the
// HTTP interface takes (little-endian units held in Bytes, or as a string of units).
#include <string>

#include "text/types.h"

// The text in UTF-16, up to its first zero byte (a Text holds none).
std::u16string ansi_to_wide(const Text& text);

// The text in UTF-16 followed by one zero unit (left off when omit_terminator is true);
// the empty text gives the empty Bytes.
Bytes ansi_to_unicode(const Text& text, bool omit_terminator = false);

// The UTF-16 units of `utf16` (an odd final byte ignored) in code page 936, up to the
// first zero unit.
Text unicode_to_ansi(const Bytes& utf16);
