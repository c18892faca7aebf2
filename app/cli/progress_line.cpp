#include "app/cli/progress_line.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int bar_width = 20;
constexpr double mebibyte = 1024.0 * 1024.0;

}  // namespace

std::string progress_line(std::int64_t received, std::int64_t total, double bytes_per_second) {
  char line[96];
  if (total > 0) {
    const std::int64_t per_cent = std::clamp<std::int64_t>(received * 100 / total, 0, 100);
    const int filled = static_cast<int>(per_cent * bar_width / 100);
    std::snprintf(line, sizeof line, "[%s%s] %3d%%  %.1f MiB/s",
                  std::string(static_cast<std::size_t>(filled), '#').c_str(),
                  std::string(static_cast<std::size_t>(bar_width - filled), ' ').c_str(),
                  static_cast<int>(per_cent), bytes_per_second / mebibyte);
  } else {
    std::snprintf(line, sizeof line, "%.1f MiB  %.1f MiB/s",
                  static_cast<double>(received) / mebibyte, bytes_per_second / mebibyte);
  }
  return line;
}
