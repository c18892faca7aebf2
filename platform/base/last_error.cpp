/*
 * Keeps each thread's last-error code, and any reason recorded with it, in thread-local variables.
 */
#include "platform/base/last_error.h"

#include <utility>

#include "platform/base/last_error_reason.h"

namespace {
thread_local DWORD last_error = ERROR_SUCCESS;
thread_local std::optional<FailureReason> last_reason;  // recorded with last_error
}  // namespace

DWORD GetLastError() {
  return last_error;
}
void SetLastError(DWORD code) {
  last_error = code;
  last_reason.reset();
}

void set_last_error_with_reason(DWORD code, FailureReason reason) {
  last_error = code;
  last_reason = std::move(reason);
}
// Returns a copy, so a later set on this thread leaves it unchanged.
std::optional<FailureReason> last_error_reason() {
  return last_reason;
}
