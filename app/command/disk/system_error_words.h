#pragma once
// The system's own words for one of its error codes, as the program's text.
#include "text/types.h"

// `error` is an errno value on Linux, a system error code (GetLastError) on Windows.
Text system_error_words(int error);
