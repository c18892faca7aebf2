// The user's known folders, through the shell.
#include <windows.h>
// After windows.h, which they build on.
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "app/command/places/user_folders.h"
#include "text/text_encoding.h"

namespace {

struct TaskMemoryFree {
  void operator()(wchar_t* memory) const noexcept { CoTaskMemFree(memory); }
};

std::string known_folder(REFKNOWNFOLDERID folder) {
  wchar_t* path = nullptr;
  // The path is the caller's to free even when the call fails.
  const HRESULT result = SHGetKnownFolderPath(folder, KF_FLAG_DONT_VERIFY, nullptr, &path);
  const std::unique_ptr<wchar_t, TaskMemoryFree> owned(path);
  if (FAILED(result) || path == nullptr) return {};
  const std::wstring_view wide(path);
  return wide_to_utf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace

std::string music_folder() {
  return known_folder(FOLDERID_Music);
}

std::string home_folder() {
  return known_folder(FOLDERID_Profile);
}

std::string state_folder() {
  return known_folder(FOLDERID_LocalAppData);
}
