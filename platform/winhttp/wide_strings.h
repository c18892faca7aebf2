#pragma once
// The NUL-terminated UTF-16 strings of the interface.
#include <string_view>

#include "platform/base/win_types.h"

// The string up to its terminating NUL; empty for null.
std::u16string_view terminated_view(LPCWSTR text);
