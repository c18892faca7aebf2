#pragma once
// Hosts that asked the program to wait (a 429 or 503 with "Retry-After"): until the moment
// they named, no song's media is asked of them, so songs saved side by side wait together
// instead of asking again and again.
#include <chrono>
#include <string_view>

using PauseClock = std::chrono::steady_clock;

// Notes that the host of `address` (its scheme, host and port) asked for no request before
// `until`; a later moment already noted stays.
void pause_host(std::string_view address, PauseClock::time_point until);

// When the host of `address` may be asked again: a moment past (or now) when it asked for
// no wait.
PauseClock::time_point host_resumes(std::string_view address);
