#pragma once
// What the error code of a failed call of the interface means for the user.
#include "platform/base/failure_reason.h"
#include "platform/base/win_types.h"

FailureKind winhttp_failure_kind(DWORD error);
