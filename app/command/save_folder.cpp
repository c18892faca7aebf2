#include "app/command/save_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

bool is_writable_directory(const std::string& directory) {
  const std::string path = directory.empty() ? "/" : directory;
  std::error_code error;
  return std::filesystem::is_directory(path, error) &&
         faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string choose_save_folder(const SaveFolderPlaces& places) {
  if (places.run_directory_writable) return places.run_directory;
  if (!places.music_folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(places.music_folder, error);
    if (!error && is_writable_directory(places.music_folder)) return places.music_folder;
  }
  return places.home_folder;
}
