#pragma once
// The thread's message dispatch. Messages for the dialog-like main window go through the
// system's dialog keyboard handling (Tab and Shift+Tab move the focus, Esc cancels).
#include <windows.h>

// The window whose keyboard messages get dialog handling (null: none).
void set_dialog_window(HWND window);

// Dispatches one message taken from the queue.
void dispatch_message(MSG& message);

// Handles, while a download runs, what keeps the window alive: the messages of its frame
// (the title bar and its buttons, Alt+F4: moving, minimising, closing), the paint messages
// and the posted messages (among them a request to close that the window system posts).
// Clicks and keys in the window stay queued, so no second download starts in the middle of
// a transfer.
void process_messages_while_busy();

// Runs until the request to quit arrives; returns its exit code.
int run_message_loop();
