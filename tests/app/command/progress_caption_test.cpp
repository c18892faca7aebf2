// The caption shown while the media downloads.
#include "app/command/transfer/progress_caption.h"

#include <gtest/gtest.h>

#include "text/text_encoding.h"

namespace {

// Keeps the size in 64 bits, so 4 GiB and more can be represented without overflow.
constexpr std::uint64_t mib = 1024 * 1024;

TEST(ProgressCaptionTest, ShowsThePercentageOrTheMebibytesReceived) {
  struct Case {
    const char* name;
    std::uint64_t received;
    std::optional<std::uint64_t> total;
    Text caption;
  };
  // A known total gives received*100/total rounded down and capped at 100, so 999 of 1000 gives
  // 99%. An unknown total gives mebibytes to one decimal rounded to nearest, so 13002342 / 1048576
  // = 12.40 gives 12.4, and 12.96 gives 13.0. A total of zero is shown as unknown rather than
  // divided by.
  const Case cases[] = {
      {"nothing yet", 0, 1000, "0% - by:Tolvane"},
      {"a whole percentage", 37, 100, "37% - by:Tolvane"},
      {"rounded down", 999, 1000, "99% - by:Tolvane"},
      {"all", 1000, 1000, "100% - by:Tolvane"},
      {"more than announced", 1500, 1000, "100% - by:Tolvane"},
      {"a large file", 3 * 1024 * mib, 4 * 1024 * mib, "75% - by:Tolvane"},
      {"unknown size, nothing yet", 0, std::nullopt, "0.0 MiB - by:Tolvane"},
      {"unknown size", 13002342, std::nullopt, "12.4 MiB - by:Tolvane"},
      {"rounded to the nearest tenth", mib * 12 + mib * 96 / 100, std::nullopt,
       "13.0 MiB - by:Tolvane"},
      {"under a tenth", 50 * 1024, std::nullopt, "0.0 MiB - by:Tolvane"},
      {"a known size of zero counts as unknown", 2 * mib, 0, "2.0 MiB - by:Tolvane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(progress_caption(c.received, c.total), c.caption);
  }
  // This is the text every caption ends with after " - ".
  EXPECT_STREQ(window_caption, "by:Tolvane");
}

// The rule both windows follow: a caption once bytes are in, not more often than every 100 ms,
// and a stop once the window is closed.
TEST(CaptionProgressTest, ShowsTheCaptionAndStopsForAWindowClosedDuringTheMedia) {
  CaptionProgress progress;
  // A total of -1 stands for not yet known. No caption is given before any byte has arrived, but
  // the download goes on.
  const CaptionProgress::Step before_any_byte = progress.report(0, -1, true);
  EXPECT_TRUE(before_any_byte.go_on);
  EXPECT_FALSE(before_any_byte.caption);
  const CaptionProgress::Step first_bytes = progress.report(37, 100, true);
  EXPECT_TRUE(first_bytes.go_on);
  EXPECT_EQ(first_bytes.caption, Text("37% - by:Tolvane"));
  // This test counts on the second report coming within 100 ms of the first.
  EXPECT_FALSE(progress.report(38, 100, true).caption) << "within 100 ms of the last caption";
  // A closed window stops the download and gets no caption, even though new bytes have arrived.
  const CaptionProgress::Step closed = progress.report(39, 100, false);
  EXPECT_FALSE(closed.go_on);
  EXPECT_FALSE(closed.caption);
}

TEST(CaptionProgressTest, AWindowClosedBeforeTheMediaBeganStopsIt) {
  CaptionProgress progress;
  EXPECT_FALSE(progress.report(0, -1, false).go_on);
}

TEST(ProgressCaptionTest, ABatchShowsItsSongsAndItsWholeShare) {
  // The share 0.376 is rounded down to 37%. The caption is compared as UTF-8 because it holds a
  // middle dot.
  EXPECT_EQ(text_to_utf8(batch_caption(2, 5, 0.376)), "2/5 · 37% - by:Tolvane");
  EXPECT_EQ(text_to_utf8(batch_caption(5, 5, 1.0)), "5/5 · 100% - by:Tolvane");
}

}  // namespace
