#pragma once
// What a failed call of the interface means for the user.
#include "platform/base/failure_reason.h"
#include "platform/base/win_types.h"

// What the error code of a failed call says.
FailureKind winhttp_failure_kind(DWORD error);

// Why the thread's last failed call of the interface failed, asked right after it. The
// system's WinHTTP gives an error code only, so there the reason is what the code says; the
// Linux stand-in records its reason beside the code, as the transfer knew it (a body cut
// short, stalled or trickling, with the limit it passed), and that is returned unchanged.
FailureReason winhttp_last_failure();
