/*
 * Shows a download's progress in the window title. Each report keeps the window alive and asks the
 * caption rule what to show and whether to go on. The destructor puts back the fixed caption.
 */
#include "app/qt/title_bar_progress.h"

#include "app/command/transfer/progress_caption.h"
#include "app/qt/keep_window_alive.h"
#include "app/qt/qt_text.h"

namespace {

bool is_open(const QPointer<QWidget>& window) {
  return window && window->isVisible();
}

}  // namespace

TitleBarProgress::TitleBarProgress(QWidget* window) : window_(window) {}

TitleBarProgress::~TitleBarProgress() {
  if (window_) window_->setWindowTitle(QString::fromLatin1(window_caption));
}

bool TitleBarProgress::report(std::int64_t received, std::int64_t total) {
  keep_window_alive();
  // A window that is deleted or hidden counts as closed, which the rule turns into a stop.
  const CaptionProgress::Step step = rule_.report(received, total, is_open(window_));
  if (step.caption) window_->setWindowTitle(to_qstring(*step.caption));
  return step.go_on;
}
