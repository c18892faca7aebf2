// Windows decides by the folder's access control lists, which the attributes do not show: a
// file is made there, and removed again, to see.
#include <filesystem>
#include <system_error>

#include "app/command/disk/file_system_path.h"
#include "app/command/disk/temporary_file.h"
#include "app/command/places/save_folder.h"

bool is_writable_directory(const std::string& directory) {
  std::error_code error;
  if (directory.empty() || !std::filesystem::is_directory(file_system_path(directory), error)) {
    return false;
  }
  const TemporaryFile probe(directory + "/probe");
  return probe.is_open();
}
