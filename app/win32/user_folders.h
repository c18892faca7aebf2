#pragma once
// The user's folders as Windows names them (its known folders), as UTF-8 paths; empty when
// the system names none.
#include <string>

// The music folder (FOLDERID_Music). It may not exist yet.
std::string music_folder();

// The user's profile folder (FOLDERID_Profile).
std::string home_folder();
