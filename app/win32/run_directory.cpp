#include "app/run_directory.h"

#include <windows.h>

#include <string>

#include "app/win32/wide_text.h"

namespace {

// The executable's full path; empty if the system does not tell it.
std::wstring executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
}

}  // namespace

Text run_directory() {
  // Searched as whole characters, so a trail byte in the narrow form is never taken for it.
  std::wstring path = executable_path();
  const std::size_t separator = path.rfind(L'\\');
  if (separator != std::wstring::npos) path.resize(separator);
  return from_wide_string(path);
}
