/*
 * Collects the candidate save folders and picks the first usable one.
 */
#include "app/command/places/save_folder.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "app/command/disk/file_system_path.h"
#include "app/command/places/run_directory.h"

SaveFolderPlaces places_beside_program(std::string music_folder, std::string home_folder) {
  std::string run_directory = run_directory_path();
  // Writability is checked once here; choose_save_folder uses this stored answer without checking
  // again.
  const bool writable = is_writable_directory(run_directory);
  return {.run_directory = std::move(run_directory),
          .run_directory_writable = writable,
          .music_folder = std::move(music_folder),
          .home_folder = std::move(home_folder)};
}

std::string choose_save_folder(const SaveFolderPlaces& places) {
  if (places.run_directory_writable) return places.run_directory;
  if (!places.music_folder.empty()) {
    std::error_code error;
    // The error_code form reports a failure instead of throwing, and an existing folder is no
    // error.
    std::filesystem::create_directories(file_system_path(places.music_folder), error);
    if (!error && is_writable_directory(places.music_folder)) return places.music_folder;
  }
  // This is the last resort and is returned without any check, even when it is empty.
  return places.home_folder;
}
