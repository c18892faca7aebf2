#include "app/qt/title_bar_progress.h"

#include <optional>

#include "app/command/progress_caption.h"
#include "app/qt/keep_window_alive.h"
#include "app/qt/qt_text.h"

namespace {

constexpr auto shortest_update_gap = std::chrono::milliseconds(100);

bool is_open(const QPointer<QWidget>& window) {
  return window && window->isVisible();
}

}  // namespace

TitleBarProgress::TitleBarProgress(QWidget* window) : window_(window) {}

TitleBarProgress::~TitleBarProgress() {
  if (window_) window_->setWindowTitle(QString::fromLatin1(window_caption));
}

bool TitleBarProgress::report(std::int64_t received, std::int64_t total) {
  if (!started_) {
    started_ = true;
    open_at_start_ = is_open(window_);
  }
  keep_window_alive();
  if (!is_open(window_)) return !open_at_start_;
  // Before the first byte the response's length may not be known yet.
  if (received == 0) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_shown_ >= shortest_update_gap) {
    last_shown_ = now;
    const std::optional<std::uint64_t> known_total =
        total >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(total)) : std::nullopt;
    window_->setWindowTitle(
        to_qstring(progress_caption(static_cast<std::uint64_t>(received), known_total)));
  }
  return true;
}
