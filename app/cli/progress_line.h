#pragma once
// The one-line progress bar the command line draws on a terminal while songs download.
#include <cstdint>
#include <string>

// "[##########          ]  50%  1.2 MiB/s" when the song's size is known (`total` above 0),
// otherwise "12.4 MiB  1.2 MiB/s". `bytes_per_second` is the speed so far.
std::string progress_line(std::int64_t received, std::int64_t total, double bytes_per_second);

// For a batch of several songs: "2/5 [#######             ]  37%  12.3 MiB  3.4 MiB/s", the
// songs that ended of all, the whole batch's share done (`fraction`, 0 to 1), and the bytes
// `received` so far by all its songs.
std::string batch_progress_line(int ended, int all, double fraction, std::int64_t received,
                                double bytes_per_second);
