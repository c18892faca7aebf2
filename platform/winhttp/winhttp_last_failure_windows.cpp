/*
 * On Windows, only the kind the thread's last error code gives.
 */
#include "platform/base/last_error.h"
#include "platform/winhttp/winhttp_failure.h"

FailureReason winhttp_last_failure() {
  return {.kind = winhttp_failure_kind(GetLastError())};
}
