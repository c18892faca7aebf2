#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "app/command/places/save_folder.h"

bool is_writable_directory(const std::string& directory) {
  const std::string path = directory.empty() ? "/" : directory;
  std::error_code error;
  // As the effective user, who is the one making the files.
  return std::filesystem::is_directory(path, error) &&
         faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}
