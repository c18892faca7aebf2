/*
 * Chooses where songs go: the run directory when writable, else the music folder once created and
 * writable, else the home folder unchecked.
 */
#include "app/command/save_folder.h"

#include <filesystem>
#include <system_error>

#include "app/command/file_system_path.h"

std::string choose_save_folder(const SaveFolderPlaces& places) {
  if (places.run_directory_writable) return places.run_directory;
  if (!places.music_folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(file_system_path(places.music_folder), error);
    if (!error && is_writable_directory(places.music_folder)) return places.music_folder;
  }
  return places.home_folder;
}
