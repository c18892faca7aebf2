#pragma once
// Keeping the window alive during a long transfer: it repaints, and window-system events such
// as expose and close are handled. Clicks and keys are held back, and timers stay queued, for
// the command's own event passes, so no second command starts in the middle of a transfer.
#include <QPointer>
#include <QWidget>

// One keep-alive pass. Cheap to call often: a pass runs at most every 20 ms.
void keep_window_alive();

// While one lives, the network waits of a transfer started from `window` are given up as
// soon as the window is closed or destroyed: closing the window ends the download.
class TransfersEndWithWindow {
 public:
  explicit TransfersEndWithWindow(QWidget* window);
  ~TransfersEndWithWindow();
  TransfersEndWithWindow(const TransfersEndWithWindow&) = delete;
  TransfersEndWithWindow& operator=(const TransfersEndWithWindow&) = delete;

 private:
  // What an enclosing download (a nested run's outer one) watched, restored at the end.
  bool outer_watching_;
  QPointer<QWidget> outer_;
};

// The window program's waiting hook: keeps the window alive; false once the window of the
// running download is no longer shown.
bool keep_window_alive_while_shown();

// Hands the clicks and keys held back by keep_window_alive to the event queue, in the order
// they came, where the next event pass handles them.
void release_held_input();
