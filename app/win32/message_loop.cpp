#include "app/win32/message_loop.h"

namespace {
HWND dialog_window = nullptr;
}

void set_dialog_window(HWND window) {
  dialog_window = window;
}

void dispatch_message(MSG& message) {
  if (dialog_window != nullptr && IsDialogMessageW(dialog_window, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

int run_message_loop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch_message(message);
  return static_cast<int>(message.wParam);
}
