#pragma once
// A download's progress in the window's title bar, in front of the caption, while the window
// keeps painting; the caption returns to "by:Tolvane" when the guard ends. Closing the window
// while the media downloads stops the download.
#include <windows.h>

#include <cstdint>

#include "app/command/transfer/progress_caption.h"

class TitleBarProgress {
 public:
  explicit TitleBarProgress(HWND window);
  ~TitleBarProgress();
  TitleBarProgress(const TitleBarProgress&) = delete;
  TitleBarProgress& operator=(const TitleBarProgress&) = delete;

  // The download command's progress callback: repaints what waits to be painted, shows
  // `received` of `total` (-1 unknown) once the first byte is in, at most every 100 ms;
  // false once the window was closed (hidden) during the media download.
  bool report(std::int64_t received, std::int64_t total);

 private:
  HWND window_;
  CaptionProgress rule_;
};
