#include "app/cli/progress_line.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int bar_width = 20;
constexpr double mebibyte = 1024.0 * 1024.0;

// "[##########          ]  50%  1.2 MiB/s"
std::string bar(std::int64_t per_cent, double bytes_per_second) {
  per_cent = std::clamp<std::int64_t>(per_cent, 0, 100);
  const int filled = static_cast<int>(per_cent * bar_width / 100);
  char line[96];
  std::snprintf(line, sizeof line, "[%s%s] %3d%%  %.1f MiB/s",
                std::string(static_cast<std::size_t>(filled), '#').c_str(),
                std::string(static_cast<std::size_t>(bar_width - filled), ' ').c_str(),
                static_cast<int>(per_cent), bytes_per_second / mebibyte);
  return line;
}

}  // namespace

std::string progress_line(std::int64_t received, std::int64_t total, double bytes_per_second) {
  if (total > 0) return bar(received * 100 / total, bytes_per_second);
  char line[96];
  std::snprintf(line, sizeof line, "%.1f MiB  %.1f MiB/s", static_cast<double>(received) / mebibyte,
                bytes_per_second / mebibyte);
  return line;
}

std::string batch_progress_line(int ended, int all, double fraction, double bytes_per_second) {
  return std::to_string(ended) + "/" + std::to_string(all) + " " +
         bar(static_cast<std::int64_t>(fraction * 100), bytes_per_second);
}
