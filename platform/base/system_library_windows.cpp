#include "platform/base/system_library.h"

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

struct LibraryRelease {
  void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryRelease>;

// The libraries loaded so far, by name; a name that failed to load is remembered as null.
// Each is pinned as well, so it stays mapped until the process ends, past the release of the
// handles here when static objects go: threads of its own may still run its code then (those
// of WinHTTP finishing a request the program gave up).
HMODULE loaded_library(const char16_t* name) {
  static std::mutex mutex;
  static std::map<std::u16string, LibraryHandle> libraries;
  const std::lock_guard lock(mutex);
  auto [entry, inserted] = libraries.try_emplace(name);
  if (inserted) {
    const auto wide_name = reinterpret_cast<LPCWSTR>(name);
    entry->second.reset(LoadLibraryW(wide_name));
    HMODULE pinned = nullptr;
    if (entry->second) GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, wide_name, &pinned);
  }
  return entry->second.get();
}

}  // namespace

SystemProc system_library_symbol(const char16_t* library, const char* name) {
  const HMODULE module = library != nullptr ? loaded_library(library) : nullptr;
  if (module == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<SystemProc>(GetProcAddress(module, name));
}
