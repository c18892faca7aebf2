// Windows decides by the folder's access control lists, which the attributes do not show: a
// file is made there, and removed again, to see.
#include <filesystem>
#include <system_error>

#include "app/command/file_system_path.h"
#include "app/command/save_folder.h"
#include "app/command/temporary_file.h"

bool is_writable_directory(const std::string& directory) {
  std::error_code error;
  if (directory.empty() || !std::filesystem::is_directory(file_system_path(directory), error)) {
    return false;
  }
  const TemporaryFile probe(directory + "/probe");
  return probe.is_open();
}
