/*
 * Shows download progress in a window's caption. Each report first lets pending messages run, then
 * asks CaptionProgress whether to change the caption and whether to go on. The destructor puts
 * window_caption back.
 */
#include "app/win32/title_bar_progress.h"

#include "app/command/transfer/progress_caption.h"
#include "app/win32/message_loop.h"
#include "app/win32/wide_text.h"
#include "app/win32/window_open.h"

TitleBarProgress::TitleBarProgress(HWND window) : window_(window) {}

TitleBarProgress::~TitleBarProgress() {
  // IsWindow keeps the caption from being set on a window that was destroyed while the download
  // ran.
  if (IsWindow(window_)) SetWindowTextW(window_, to_wide_string(window_caption).c_str());
}

bool TitleBarProgress::report(std::int64_t received, std::int64_t total) {
  process_messages_while_busy();
  const CaptionProgress::Step step = rule_.report(received, total, window_is_open(window_));
  if (step.caption) SetWindowTextW(window_, to_wide_string(*step.caption).c_str());
  return step.go_on;
}
