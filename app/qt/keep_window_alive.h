#pragma once
// Keeps the window alive during a long transfer: it repaints, and window-system events such
// as expose and close are handled. Clicks and keys are held back, and timers stay queued, for
// the command's own event passes, so no second command starts in the middle of a transfer.
// Cheap to call often: a pass runs at most every 20 ms.
void keep_window_alive();

// Hands the clicks and keys held back by keep_window_alive to the event queue, in the order
// they came, where the next event pass handles them.
void release_held_input();
