#pragma once
// Where the record of saved songs lives.
#include <string>

// "songsaver/saved-songs.tsv" in the user's state folder (see state_folder): usually
// "~/.local/state/songsaver/saved-songs.tsv", on Windows
// "%LOCALAPPDATA%\songsaver\saved-songs.tsv". UTF-8; empty when the system names no such
// folder, and then no record is kept.
std::string saved_songs_file();
