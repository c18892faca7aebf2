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
#define WINHTTP_BIND(function) bound = bind_by_name(functions.function, #function) && bound
    WINHTTP_BIND(WinHttpCheckPlatform);
    WINHTTP_BIND(WinHttpCrackUrl);
    WINHTTP_BIND(WinHttpOpen);
    WINHTTP_BIND(WinHttpConnect);
    WINHTTP_BIND(WinHttpOpenRequest);
    WINHTTP_BIND(WinHttpSetTimeouts);
    WINHTTP_BIND(WinHttpSetCredentials);
    WINHTTP_BIND(WinHttpSetOption);
    WINHTTP_BIND(WinHttpAddRequestHeaders);
    WINHTTP_BIND(WinHttpSendRequest);
    WINHTTP_BIND(WinHttpReceiveResponse);
    WINHTTP_BIND(WinHttpQueryDataAvailable);
    WINHTTP_BIND(WinHttpReadData);
    WINHTTP_BIND(WinHttpQueryHeaders);
    WINHTTP_BIND(WinHttpCloseHandle);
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
