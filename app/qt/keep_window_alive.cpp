#include "app/qt/keep_window_alive.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr auto shortest_gap = std::chrono::milliseconds(20);

bool is_input(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

// While a keep-alive pass runs, takes the input the window system hands to the program's
// windows and keeps a copy of each event for later. Window-system events such as close are
// handled as they come: the X11 platform counts the window manager's close request as user
// input, so a pass that excluded user input would leave it queued to the end of the transfer.
class InputHold : public QObject {
 public:
  explicit InputHold(QObject* application) : QObject(application) {
    application->installEventFilter(this);
  }

  // Runs one pass that handles all queued events but timers, holding input back.
  void pass() {
    holding_ = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
    holding_ = false;
  }

  void release() {
    std::vector<HeldEvent> held = std::exchange(held_, {});
    for (HeldEvent& event : held) {
      if (event.receiver) QCoreApplication::postEvent(event.receiver, event.copy.release());
    }
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // Input reaches a window first, which passes it on to its widgets.
    if (!holding_ || !receiver->isWindowType() || !is_input(event->type())) return false;
    held_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    return true;
  }

 private:
  struct HeldEvent {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> copy;
  };

  bool holding_ = false;
  std::vector<HeldEvent> held_;
};

// The window whose closing ends the running download's transfers; none outside a download.
QPointer<QWidget> watched_window;
bool watching = false;
// Whether the transfers may go on, as the window's thread last saw: what the waits of the
// songs saved side by side on other threads go by.
std::atomic<bool> transfers_go_on{true};

bool on_window_thread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application == nullptr || QThread::currentThread() == application->thread();
}

InputHold* input_hold() {
  static QPointer<InputHold> hold;
  if (!hold && QCoreApplication::instance() != nullptr) {
    hold = new InputHold(QCoreApplication::instance());
  }
  return hold;
}

}  // namespace

void keep_window_alive() {
  static std::chrono::steady_clock::time_point last_pass;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_pass < shortest_gap) return;
  last_pass = now;
  // Timers stay queued as well: a click that a test schedules on a timer then arrives where
  // a user's click would.
  if (InputHold* hold = input_hold()) hold->pass();
}

void release_held_input() {
  if (InputHold* hold = input_hold()) hold->release();
}

TransfersEndWithWindow::TransfersEndWithWindow(QWidget* window)
    : outer_watching_(watching), outer_(watched_window) {
  watched_window = window;
  watching = true;
  transfers_go_on.store(true);
}

TransfersEndWithWindow::~TransfersEndWithWindow() {
  watched_window = outer_;
  watching = outer_watching_;
  transfers_go_on.store(!watching || (watched_window && watched_window->isVisible()));
}

bool keep_window_alive_while_shown() {
  if (!on_window_thread()) return transfers_go_on.load();
  keep_window_alive();
  const bool go_on = !watching || (watched_window && watched_window->isVisible());
  transfers_go_on.store(go_on);
  return go_on;
}
