#include "app/win32/run_window.h"

#include <windows.h>

#include "app/command/places/run_directory.h"
#include "app/win32/main_window.h"
#include "app/win32/message_loop.h"
#include "app/win32/process_events.h"
#include "app/win32/window_open.h"
#include "platform/base/waiting_hook.h"
#include "platform/codepage/wide_utf8.h"
#include "web/event_pump.h"

namespace {

HWND program_window = nullptr;
DWORD window_thread = 0;

// While the system waits on the network the window keeps painting. Once it is closed (hidden
// until the download ends) the wait is given up, so the download ends at once. The waits of
// songs saved side by side, on threads of their own, only look.
bool keep_painting_while_open() {
  if (GetCurrentThreadId() == window_thread) process_messages_while_busy();
  return window_is_open(program_window);
}

// The window's messages are handled on the window's thread alone.
void process_window_events() {
  if (GetCurrentThreadId() == window_thread) process_events();
}

}  // namespace

int run_window() {
  // Songs are saved by full path, so if the directory cannot be entered the inherited
  // current directory is kept and nothing else changes.
  SetCurrentDirectoryW(wide_from_utf8(run_directory_path()).c_str());
  window_thread = GetCurrentThreadId();
  set_event_pump(&process_window_events);
  set_waiting_hook(&keep_painting_while_open);
  MainWindow window(GetModuleHandleW(nullptr));
  if (window.handle() == nullptr) return 1;
  program_window = window.handle();
  set_dialog_window(window.handle());
  ShowWindow(window.handle(), SW_SHOWNORMAL);
  UpdateWindow(window.handle());
  return run_message_loop();
}
