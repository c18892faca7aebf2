#pragma once
// Why the thread's last failed call failed, kept beside its last-error code where the call
// knew more than a code can say: a Linux stand-in that saw a body cut short, or a server that
// sent nothing for so long, records that together with the code it sets. Setting a code
// alone (SetLastError) forgets the reason, so a reason read back always belongs to the
// current code. On Windows the system sets the codes and nothing keeps a reason.
#include <optional>

#include "platform/base/failure_reason.h"
#include "platform/base/win_types.h"

void set_last_error_with_reason(DWORD code, FailureReason reason);
// The reason recorded with the current last-error code; none when the code came alone.
std::optional<FailureReason> last_error_reason();
