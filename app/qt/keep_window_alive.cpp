#include "app/qt/keep_window_alive.h"

#include <QCoreApplication>
#include <chrono>

namespace {

constexpr auto shortest_gap = std::chrono::milliseconds(20);

}  // namespace

void keep_window_alive() {
  static std::chrono::steady_clock::time_point last_pass;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_pass < shortest_gap) return;
  last_pass = now;
  // Timers stay queued as well: a click that a test schedules on a timer then arrives where
  // a user's click would.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::X11ExcludeTimers);
}
