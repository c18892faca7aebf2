/*
 * Forwards to Windows' own last-error calls, apart from same-named declarations.
 */
#include "platform/base/system_last_error.h"

#include <windows.h>

std::uint32_t system_last_error() {
  return ::GetLastError();
}
void set_system_last_error(std::uint32_t code) {
  ::SetLastError(code);
}
