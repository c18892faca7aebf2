/*
 * Turns a Retry-After value into a wait: a bare count of seconds is tried first, then an
 * IMF-fixdate read at fixed positions and measured from `now`, and both are capped at one day.
 */
#include "app/command/transfer/retry_after.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "platform/base/ascii_text.h"

namespace {

constexpr std::array<std::string_view, 12> month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The whole of `text` as a number without sign.
std::optional<std::int64_t> number(std::string_view text) {
  std::int64_t value = 0;
  // from_chars would take a leading minus for this signed type, so any sign is refused here;
  // digits too many for 64 bits fail as out of range.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The moment an IMF-fixdate names: "Sun, 06 Nov 1994 08:49:37 GMT".
std::optional<std::chrono::system_clock::time_point> http_date(std::string_view value) {
  // Each field sits at a fixed offset in the 29 characters, so only the separators are checked
  // here; the weekday name is never read.
  if (value.size() != 29 || value.substr(3, 2) != ", " || value.substr(25) != " GMT" ||
      value[7] != ' ' || value[11] != ' ' || value[16] != ' ' || value[19] != ':' ||
      value[22] != ':') {
    return std::nullopt;
  }
  const auto month = std::ranges::find(month_names, value.substr(8, 3));
  const auto day = number(value.substr(5, 2));
  const auto year = number(value.substr(12, 4));
  const auto hours = number(value.substr(17, 2));
  const auto minutes = number(value.substr(20, 2));
  const auto seconds = number(value.substr(23, 2));
  if (month == month_names.end() || !day || !year || !hours || !minutes || !seconds ||
      *hours > 23 || *minutes > 59 || *seconds > 60) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{
      std::chrono::year(static_cast<int>(*year)),
      std::chrono::month(static_cast<unsigned>(month - month_names.begin() + 1)),
      std::chrono::day(static_cast<unsigned>(*day))};
  // ok() refuses a day the month lacks, such as 31 Apr, or 29 Feb outside a leap year.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(*hours) + std::chrono::minutes(*minutes) +
         std::chrono::seconds(*seconds);
}

}  // namespace

std::optional<std::chrono::milliseconds> retry_after_wait(
    std::string_view value, std::chrono::system_clock::time_point now) {
  value = trim_blanks(value);
  // More seconds than a day are as good as a day to a caller that waits a minute at most.
  constexpr std::int64_t longest_seconds = 24 * 60 * 60;
  // Digits alone are seconds, read before any date is tried: "86401" gives 86400 s.
  if (const auto seconds = number(value)) {
    return std::chrono::seconds(std::min(*seconds, longest_seconds));
  }
  const auto moment = http_date(value);
  if (!moment) return std::nullopt;
  if (*moment <= now) return std::chrono::milliseconds(0);
  // The gap is cut to whole milliseconds before the one-day cap applies.
  return std::min<std::chrono::milliseconds>(
      std::chrono::duration_cast<std::chrono::milliseconds>(*moment - now),
      std::chrono::seconds(longest_seconds));
}
