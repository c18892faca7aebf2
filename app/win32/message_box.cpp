#include "app/win32/message_box.h"

#include <windows.h>

#include "app/win32/wide_text.h"

void message_box(const Text& text) {
  // Task-modal: owned by no window, yet every window of the thread is disabled meanwhile.
  MessageBoxW(nullptr, to_wide_string(text).c_str(), L"信息：", MB_OK | MB_TASKMODAL);
}
