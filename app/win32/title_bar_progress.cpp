#include "app/win32/title_bar_progress.h"

#include <optional>

#include "app/command/progress_caption.h"
#include "app/win32/message_loop.h"
#include "app/win32/wide_text.h"

namespace {

constexpr auto shortest_update_gap = std::chrono::milliseconds(100);

bool is_open(HWND window) {
  return IsWindow(window) && IsWindowVisible(window);
}

}  // namespace

TitleBarProgress::TitleBarProgress(HWND window) : window_(window) {}

TitleBarProgress::~TitleBarProgress() {
  if (IsWindow(window_)) SetWindowTextW(window_, to_wide_string(window_caption).c_str());
}

bool TitleBarProgress::report(std::int64_t received, std::int64_t total) {
  if (!started_) {
    started_ = true;
    open_at_start_ = is_open(window_);
  }
  process_paint_messages();
  if (!is_open(window_)) return !open_at_start_;
  // Before the first byte the response's length may not be known yet.
  if (received == 0) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_shown_ >= shortest_update_gap) {
    last_shown_ = now;
    const std::optional<std::uint64_t> known_total =
        total >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(total)) : std::nullopt;
    SetWindowTextW(window_,
                   to_wide_string(progress_caption(static_cast<std::uint64_t>(received),
                                                   known_total))
                       .c_str());
  }
  return true;
}
