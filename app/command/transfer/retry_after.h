#pragma once
// A server's "Retry-After": how long it asks a client to wait before it asks again.
#include <chrono>
#include <optional>
#include <string_view>

// The wait that `value` asks for, at `now`: a number of seconds ("120"), or the moment to ask
// again as an HTTP date ("Wed, 21 Oct 2026 07:28:00 GMT"; a moment past asks for no wait).
// Nothing for a value of any other form.
std::optional<std::chrono::milliseconds> retry_after_wait(
    std::string_view value, std::chrono::system_clock::time_point now);
