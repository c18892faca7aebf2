// The progress bar drawn on a terminal.
#include "app/cli/progress_line.h"

#include <gtest/gtest.h>

namespace {

// One MiB in bytes, used for the speeds and amounts below.
constexpr double mebibyte = 1024 * 1024;

TEST(ProgressLine, ABarWhenTheSizeIsKnownOtherwiseTheAmount) {
  struct Case {
    const char* name;
    std::int64_t received;
    std::int64_t total;
    double speed;
    const char* line;
  };
  // The bar has 20 cells of 5% each, so 50 of 100 fills 10. A received amount beyond the total
  // stays at 100%. A total of -1 shows the amount instead: 13,002,342 / 1,048,576 is about 12.4
  // MiB.
  const Case cases[] = {
      {"half", 50, 100, 1.5 * mebibyte, "[##########          ]  50%  1.5 MiB/s"},
      {"all", 100, 100, 0, "[####################] 100%  0.0 MiB/s"},
      {"more than announced", 150, 100, 0, "[####################] 100%  0.0 MiB/s"},
      {"size unknown", 13'002'342, -1, mebibyte, "12.4 MiB  1.0 MiB/s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(progress_line(c.received, c.total, c.speed), c.line);
  }
}

TEST(ProgressLine, ABatchShowsItsSongsAndItsWholeShare) {
  // 0.37 of 20 cells is 7.4, shown as 7 cells. 12,900,000 bytes is about 12.3 MiB.
  EXPECT_EQ(batch_progress_line(2, 5, 0.37, 12'900'000, 3.4 * mebibyte),
            "2/5 [#######             ]  37%  12.3 MiB  3.4 MiB/s");
  EXPECT_EQ(batch_progress_line(5, 5, 1.0, 0, 0),
            "5/5 [####################] 100%  0.0 MiB  0.0 MiB/s");
}

}  // namespace
