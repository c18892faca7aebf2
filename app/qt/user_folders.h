#pragma once
// The user's folders as the desktop names them, as UTF-8 paths.
#include <string>

// The music folder: the XDG music directory ("$HOME/Music" when none is configured). It may
// not exist yet.
std::string music_folder();

// The home folder.
std::string home_folder();
