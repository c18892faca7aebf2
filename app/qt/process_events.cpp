#include "app/qt/process_events.h"

#include <QCoreApplication>
#include <QThread>

#include "app/qt/keep_window_alive.h"

void process_events() {
  // Songs saved side by side fetch their pages on threads of their own, whose events are
  // none of theirs to handle.
  const QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread()) return;
  // Clicks and keys held back while the window was only kept alive are handled here first,
  // in the order they came, as if they had waited in the queue.
  release_held_input();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}
