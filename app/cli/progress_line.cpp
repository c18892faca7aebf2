/*
 * Formats the progress text with snprintf into fixed buffers. bar draws a 20-cell bar followed by
 * a three-wide percentage, and speed and amount give mebibytes to one decimal place.
 */
#include "app/cli/progress_line.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int bar_width = 20;
constexpr double mebibyte = 1024.0 * 1024.0;

// "[##########          ]  50%  " and what follows it.
std::string bar(std::int64_t per_cent, const std::string& after) {
  // Keeps an overshoot, such as more bytes than announced or a fraction above 1, from overfilling
  // the bar.
  per_cent = std::clamp<std::int64_t>(per_cent, 0, 100);
  // Integer division: 37% gives 37 * 20 / 100 = 7 filled cells.
  const int filled = static_cast<int>(per_cent * bar_width / 100);
  char line[96];
  std::snprintf(line, sizeof line, "[%s%s] %3d%%  ",
                std::string(static_cast<std::size_t>(filled), '#').c_str(),
                std::string(static_cast<std::size_t>(bar_width - filled), ' ').c_str(),
                static_cast<int>(per_cent));
  return line + after;
}

// "1.2 MiB/s"
std::string speed(double bytes_per_second) {
  char line[32];
  std::snprintf(line, sizeof line, "%.1f MiB/s", bytes_per_second / mebibyte);
  return line;
}

// "12.4 MiB"
std::string amount(std::int64_t bytes) {
  char line[32];
  std::snprintf(line, sizeof line, "%.1f MiB", static_cast<double>(bytes) / mebibyte);
  return line;
}

}  // namespace

std::string progress_line(std::int64_t received, std::int64_t total, double bytes_per_second) {
  // The check on total keeps an unknown size of 0 from being a divisor; 5 MiB of 10 MiB gives 50.
  if (total > 0) return bar(received * 100 / total, speed(bytes_per_second));
  return amount(received) + "  " + speed(bytes_per_second);
}

std::string batch_progress_line(int ended, int all, double fraction, std::int64_t received,
                                double bytes_per_second) {
  // The fraction is truncated, so 0.375 shows as 37%.
  return std::to_string(ended) + "/" + std::to_string(all) + " " +
         bar(static_cast<std::int64_t>(fraction * 100),
             amount(received) + "  " + speed(bytes_per_second));
}
