#pragma once
// Where a song is saved: beside the program when it may write there, otherwise in the user's
// music folder, otherwise in the home folder. Folders are UTF-8 paths without a trailing
// "/", so the root is the empty path.
#include <string>

struct SaveFolderPlaces {
  std::string run_directory = {};
  bool run_directory_writable = false;
  std::string music_folder = {};  // empty when the desktop names none
  std::string home_folder = {};
};

// Whether the program may create files in `directory` (as the effective user); each system
// answers it its own way.
bool is_writable_directory(const std::string& directory);

// The places of a window's program: its run directory and whether it may write there, and
// the user's music and home folders as the shell's desktop names them.
SaveFolderPlaces places_beside_program(std::string music_folder, std::string home_folder);

// The run directory when it is writable; otherwise the music folder, created when missing,
// when that works and the folder is writable; otherwise the home folder.
std::string choose_save_folder(const SaveFolderPlaces& places);
