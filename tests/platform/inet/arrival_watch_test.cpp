// When a transfer is too slow to go on, on a clock of the test's own.
#include "platform/inet/arrival_watch.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using Clock = ArrivalWatch::Clock;

// Feeds `burst` bytes at the start and `per_second` bytes at every whole second after it,
// asking every 100 ms; gives the first time the watch says stop, if it does within 300 s.
std::optional<std::chrono::milliseconds> gives_up_at(std::size_t burst, std::size_t per_second) {
  const Clock::time_point start{};
  ArrivalWatch watch({.stall = 10s, .trickle_window = 60s, .trickle_bytes = 1024}, start);
  watch.arrived(burst, start);
  for (std::chrono::milliseconds elapsed = 100ms; elapsed <= 300s; elapsed += 100ms) {
    if (elapsed % 1s == 0ms) watch.arrived(per_second, start + elapsed);
    if (watch.too_slow(start + elapsed)) return elapsed;
  }
  return std::nullopt;
}

TEST(ArrivalWatch, StopsAStalledOrTricklingTransferOnTime) {
  struct Case {
    const char* name;
    std::size_t burst;
    std::size_t per_second;
    std::optional<std::chrono::milliseconds> gives_up;
  };
  const Case cases[] = {
      {"nothing at all", 0, 0, 10s},
      {"a burst, then nothing", 1'000'000, 0, 10s},
      {"10 bytes a second", 0, 10, 60s},
      {"a burst, then 10 bytes a second", 1'000'000, 10, 61s},
      {"18 bytes a second: 1080 a minute", 0, 18, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto stopped = gives_up_at(c.burst, c.per_second);
    ASSERT_EQ(stopped.has_value(), c.gives_up.has_value());
    if (!c.gives_up) continue;
    EXPECT_GE(*stopped, *c.gives_up);
    EXPECT_LE(*stopped, *c.gives_up + 1s);  // within a second of the limit
  }
}

}  // namespace
