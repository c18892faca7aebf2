#pragma once
// How long a file name may be, and cutting UTF-8 names to fit.
#include <cstddef>
#include <string>

// The most bytes of UTF-8 a file name may take (ext4 and most other file systems).
inline constexpr std::size_t longest_file_name = 255;

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
void shorten_utf8(std::string& utf8, std::size_t limit);
