#pragma once
// Paths go through the program as UTF-8 strings. The standard library takes a narrow string
// as the system's narrow encoding: UTF-8 (or any bytes) on Linux, but the ANSI code page on
// Windows, so there a path is handed over as UTF-8 explicitly.
#include <filesystem>
#include <string>

inline std::filesystem::path file_system_path(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
  return std::filesystem::path(path);
#endif
}
