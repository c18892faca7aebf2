#include "app/run_directory.h"

#include <windows.h>

#include <string>

#include "app/win32/wide_text.h"

namespace {

// The directory of the executable, without a separator at its end; empty if the system does
// not tell it.
std::wstring executable_directory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
  // Searched as whole characters, so a trail byte in a narrow form is never taken for it.
  path.resize(std::min(path.size(), path.rfind(L'\\')));
  return path;
}

}  // namespace

Text run_directory() {
  return from_wide_string(executable_directory());
}

std::string run_directory_path() {
  return from_wide_path(executable_directory());
}
