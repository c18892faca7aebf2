/*
 * Pumps the thread's messages in three ways: a blocking loop until quit, one-message dispatch, and
 * a busy pump used during downloads. One window, set through set_dialog_window, gets dialog
 * keyboard handling in the first two but not in the busy pump.
 */
#include "app/win32/message_loop.h"

#include <initializer_list>
#include <utility>

namespace {
HWND dialog_window = nullptr;
}

void set_dialog_window(HWND window) {
  dialog_window = window;
}

void dispatch_message(MSG& message) {
  // When IsDialogMessageW handles a key such as Tab or Esc, the message is consumed and not
  // dispatched again.
  if (dialog_window != nullptr && IsDialogMessageW(dialog_window, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void process_messages_while_busy() {
  MSG message;
  // The frame's mouse messages, and the system keys (Alt+F4, Alt+Space).
  for (const auto& [first, last] : {std::pair<UINT, UINT>{WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
                                    std::pair<UINT, UINT>{WM_SYSKEYDOWN, WM_SYSDEADCHAR}}) {
    while (PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // Only paint and posted messages are taken here, so clicks and keys stay queued.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE)) {
    if (message.message == WM_QUIT) {
      // Left for the message loop, which ends the program once the command returns.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

int run_message_loop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch_message(message);
  return static_cast<int>(message.wParam);
}
