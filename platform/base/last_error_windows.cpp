// The thread's last-error code is the system's own, so the failures of the system functions
// bound by name read the same way as those of the Linux stand-ins.
#include "platform/base/last_error.h"

#include "platform/base/system_last_error.h"

DWORD GetLastError() {
  return system_last_error();
}
void SetLastError(DWORD code) {
  set_system_last_error(code);
}
