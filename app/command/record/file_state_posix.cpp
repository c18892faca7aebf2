/*
 * Reads a file's size and modification time with stat, joining seconds and nanoseconds into one
 * count.
 */
#include <sys/stat.h>

#include "app/command/record/file_state.h"

std::optional<FileState> regular_file_state(const std::string& path) {
  struct stat status {};
  // A directory, device or pipe counts as no file, just like a missing path.
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // In unsigned arithmetic: far-off times wrap instead of overflowing.
  const std::uint64_t nanoseconds =
      static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1'000'000'000u +
      static_cast<std::uint64_t>(status.st_mtim.tv_nsec);
  // Example: 2 seconds and 5 nanoseconds give 2000000005.
  return FileState{static_cast<std::uint64_t>(status.st_size),
                   static_cast<std::int64_t>(nanoseconds)};
}
