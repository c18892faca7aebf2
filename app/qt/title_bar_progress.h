#pragma once
// A download's progress in the window's title bar, in front of the caption, while the window
// is kept alive; the caption returns to "by:Tolvane" when the guard ends. A window that is
// closed, during the page fetch or the media download, stops the download.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "app/command/transfer/progress_caption.h"

class TitleBarProgress {
 public:
  explicit TitleBarProgress(QWidget* window);
  ~TitleBarProgress();
  TitleBarProgress(const TitleBarProgress&) = delete;
  TitleBarProgress& operator=(const TitleBarProgress&) = delete;

  // The download command's progress callback: shows `received` of `total` (-1 unknown), once
  // the first byte is in, at most every 100 ms and keeps the window alive; false once the window
  // is closed.
  bool report(std::int64_t received, std::int64_t total);

 private:
  QPointer<QWidget> window_;
  CaptionProgress rule_;
};
