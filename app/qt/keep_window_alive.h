#pragma once
// Keeps the window alive during a long transfer: it repaints, and window-system events such
// as expose and close are handled. Clicks, keys and timers stay queued for the command's own
// event passes, so no second command starts in the middle of a transfer. Cheap to call
// often: a pass runs at most every 20 ms.
void keep_window_alive();
