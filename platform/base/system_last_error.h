#pragma once
// The system's thread last-error code (Windows), reached apart from the system headers,
// which declare functions of the same names as platform/base/last_error.h.
#include <cstdint>

std::uint32_t system_last_error();
void set_system_last_error(std::uint32_t code);
