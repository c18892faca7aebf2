#include "app/qt/process_events.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

void process_events() {
  // The pass that keeps the window alive during a transfer leaves clicks and keys queued, and
  // the X11 platform then sees no pending events until the next one arrives. A wake-up makes
  // this pass take them, so a click made during the fetch is handled here, as it always was.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    dispatcher->wakeUp();
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}
