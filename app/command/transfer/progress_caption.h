#pragma once
// The window's caption, and the caption that shows a download's progress in front of it.
#include <chrono>
#include <cstdint>
#include <optional>

#include "text/types.h"

// The caption of the resting window.
inline constexpr char window_caption[] = "by:Tolvane";

// The caption while `received` bytes of the media have arrived: the whole percentage of
// `total` when the size is known ("37% - by:Tolvane"), otherwise the MiB received with one
// decimal ("12.4 MiB - by:Tolvane"). A known total of 0 counts as unknown.
Text progress_caption(std::uint64_t received, std::optional<std::uint64_t> total);

// The caption while a batch of several songs is saved: the songs that ended of all, and the
// whole batch's share done (`fraction`, 0 to 1) in whole per cent ("2/5 · 37% - by:Tolvane").
Text batch_caption(int ended, int all, double fraction);

// What a window does with the download command's progress reports, the same in every shell:
// the caption shows once the first byte is in and changes at most every 100 ms, and a closed
// window stops the download.
class CaptionProgress {
 public:
  struct Step {
    bool go_on = true;            // the progress callback's answer
    std::optional<Text> caption;  // the caption to show now, if any
  };
  // A report of `received` of `total` (-1 unknown) bytes, `window_open` telling whether the
  // window is open now.
  Step report(std::int64_t received, std::int64_t total, bool window_open);

 private:
  std::chrono::steady_clock::time_point last_shown_;
};
