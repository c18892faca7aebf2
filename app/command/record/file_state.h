#pragma once
// What tells a saved file apart from one that replaced it or changed: its size and its
// modification time, as the file system reports them.
#include <cstdint>
#include <optional>
#include <string>

struct FileState {
  std::uint64_t size = 0;
  // Nanoseconds since 1970 (UTC), at the file system's own resolution. Only ever compared
  // for equality, so a time past 2262 may wrap around.
  std::int64_t modified = 0;

  bool operator==(const FileState&) const = default;
};

// The state of the regular file at `path` (UTF-8); none when there is no such file or it
// cannot be looked at.
std::optional<FileState> regular_file_state(const std::string& path);
