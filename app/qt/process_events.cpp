#include "app/qt/process_events.h"

#include <QCoreApplication>

#include "app/qt/keep_window_alive.h"

void process_events() {
  // Clicks and keys held back while the window was only kept alive are handled here first,
  // in the order they came, as if they had waited in the queue.
  release_held_input();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}
