#pragma once
// The file name a song is saved under.
#include <string>
#include <string_view>

#include "text/types.h"

// `song_title` in UTF-8 followed by `extension` (".mp3", ".m4a"...), made safe to put after a directory: "/" and
// control characters become "_" (on Windows also \ : * ? " < > |, and a device name such as
// CON or COM1 gets a "_" appended), and the name is shortened at a character boundary to fit
// the file system's 255 bytes. Bytes of the title that do not decode become U+FFFD before
// the length is measured. An empty title gives the extension alone.
std::string song_file_name(const Text& song_title, std::string_view extension);
