// What the Qt shell gives the download command: the pass that keeps the window alive during
// a transfer, and the busy cursor.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/qt/keep_window_alive.h"
#include "app/qt/override_cursor.h"
#include "app/qt/process_events.h"

namespace {

class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(KeepWindowAlive, RepaintsAndLeavesTimersForTheCommandsOwnPasses) {
  PaintCounter window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  process_events();
  const int paints_before = window.paints;

  bool timer_ran = false;
  QTimer::singleShot(std::chrono::milliseconds(1), [&timer_ran] { timer_ran = true; });
  window.update();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the timer is due
  // Passes closer together than the shortest gap are skipped, so try for a while.
  for (int tries = 0; tries < 100 && window.paints == paints_before; ++tries) {
    keep_window_alive();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(window.paints, paints_before);
  EXPECT_FALSE(timer_ran);

  process_events();
  EXPECT_TRUE(timer_ran);
}

class KeyCounter : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// Runs one keep-alive pass (passes closer together than the shortest gap are skipped).
void keep_alive_pass() {
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  keep_window_alive();
}

TEST(KeepWindowAlive, HandlesACloseRequestButHoldsKeysBackForTheNextEventPass) {
  KeyCounter typed_into;
  typed_into.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&typed_into));
  KeyCounter closed;
  closed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&closed));
  process_events();

  // As the window system delivers them: to the windows, not to the widgets.
  QCoreApplication::postEvent(typed_into.windowHandle(),
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  QCoreApplication::postEvent(closed.windowHandle(), new QCloseEvent);
  keep_alive_pass();
  EXPECT_FALSE(closed.isVisible()) << "the close request is handled during the transfer";
  EXPECT_EQ(typed_into.keys, 0) << "the key waits";
  keep_alive_pass();
  EXPECT_EQ(typed_into.keys, 0) << "however many passes run";

  process_events();
  EXPECT_EQ(typed_into.keys, 1);
}

std::optional<Qt::CursorShape> override_shape() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  if (cursor == nullptr) return std::nullopt;
  return cursor->shape();
}

TEST(OverrideCursor, ShowsItsShapeWhileItLivesAndNests) {
  ASSERT_EQ(override_shape(), std::nullopt);
  {
    const OverrideCursor busy(Qt::WaitCursor);
    EXPECT_EQ(override_shape(), Qt::WaitCursor);
    {
      const OverrideCursor pointer(Qt::ArrowCursor);
      EXPECT_EQ(override_shape(), Qt::ArrowCursor);
    }
    EXPECT_EQ(override_shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(override_shape(), std::nullopt);
}

}  // namespace
