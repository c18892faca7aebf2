#pragma once
// The user's folders as the desktop names them, as UTF-8 paths; empty when the system names
// none.
#include <string>

// The music folder: the XDG music directory ("$HOME/Music" when none is configured), on
// Windows the Music known folder (FOLDERID_Music). It may not exist yet.
std::string music_folder();

// The home folder: "$HOME" (the password database's entry when it is unset), on Windows the
// user's profile folder (FOLDERID_Profile).
std::string home_folder();

// The folder for the program's state kept between runs: "$XDG_STATE_HOME" when it is an
// absolute path, else "<home>/.local/state"; on Windows the local application data folder
// (FOLDERID_LocalAppData). Without a separator at its end unless it is the root; empty when
// the system names none (or the home folder is not an absolute path).
std::string state_folder();
