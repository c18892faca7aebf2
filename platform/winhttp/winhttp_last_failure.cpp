#include <optional>
#include <utility>

#include "platform/base/last_error.h"
#include "platform/base/last_error_reason.h"
#include "platform/winhttp/winhttp_failure.h"

FailureReason winhttp_last_failure() {
  if (std::optional<FailureReason> recorded = last_error_reason()) return *std::move(recorded);
  // A code set alone: a check of the arguments, or a substitute table installed by a test.
  return {.kind = winhttp_failure_kind(GetLastError())};
}
