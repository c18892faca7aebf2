#pragma once
// The one-line progress bar the command line draws on a terminal while a song downloads.
#include <cstdint>
#include <string>

// "[##########          ]  50%  1.2 MiB/s" when the song's size is known (`total` above 0),
// otherwise "12.4 MiB  1.2 MiB/s". `bytes_per_second` is the speed so far.
std::string progress_line(std::int64_t received, std::int64_t total, double bytes_per_second);
