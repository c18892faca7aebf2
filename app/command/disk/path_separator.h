#pragma once
// The separator the system writes paths with: "\" on Windows (which takes "/" as well, but
// shows the user paths with "\"), "/" elsewhere.
#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr char path_separator[] = "\\";
#else
inline constexpr char path_separator[] = "/";
#endif

// The path of `file_name` in `folder`. Folders are written without a separator at the end,
// so the root folder is "" on Linux (and "C:" for a drive on Windows).
inline std::string path_in(std::string_view folder, std::string_view file_name) {
  std::string path(folder);
  path += path_separator;
  return path += file_name;
}
