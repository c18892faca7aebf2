// The table of the interface's functions: bound by name once through winhttp_symbol(), or a
// substitute a test installed.
#include <atomic>

#include "platform/winhttp/winhttp.h"

namespace {

std::atomic<const WinHttpFunctions*> installed_functions{nullptr};

template <typename Function>
bool bind_by_name(Function*& slot, const char* name) {
  const WinHttpProc function = winhttp_symbol(name);
  slot = reinterpret_cast<Function*>(function);
  return function != nullptr;
}

// The library's table, bound by name once; null when a name could not be bound.
const WinHttpFunctions* bound_functions() {
  static const WinHttpFunctions table = [] {
    WinHttpFunctions functions{};
    bool bound = true;
#define WINHTTP_BIND(result, name, parameters) bound = bind_by_name(functions.name, #name) && bound;
    WINHTTP_FUNCTION_LIST(WINHTTP_BIND)
#undef WINHTTP_BIND
    return bound ? functions : WinHttpFunctions{};
  }();
  return table.WinHttpCheckPlatform != nullptr ? &table : nullptr;
}

}  // namespace

const WinHttpFunctions* winhttp_functions() {
  const WinHttpFunctions* installed = installed_functions.load();
  return installed != nullptr ? installed : bound_functions();
}

ScopedWinHttpFunctions::ScopedWinHttpFunctions(const WinHttpFunctions* substitute)
    : previous_(installed_functions.exchange(substitute)) {}

ScopedWinHttpFunctions::~ScopedWinHttpFunctions() {
  installed_functions.store(previous_);
}
