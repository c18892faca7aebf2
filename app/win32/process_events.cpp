#include "app/win32/process_events.h"

#include "app/win32/message_loop.h"

void process_events() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the message loop, which ends the program once the command returns.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    dispatch_message(message);
  }
}
