#pragma once
// The bytes of a file named by a wide path (empty when it cannot be read), for the Windows
// tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string file_content(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}
