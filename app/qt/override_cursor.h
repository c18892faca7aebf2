#pragma once
// A cursor shape shown over every window of the program while the guard lives, such as the
// busy cursor for the length of a download. Guards nest; each restores the shape before it.
#include <QCursor>
#include <QGuiApplication>

class OverrideCursor {
 public:
  explicit OverrideCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(shape); }
  ~OverrideCursor() { QGuiApplication::restoreOverrideCursor(); }
  OverrideCursor(const OverrideCursor&) = delete;
  OverrideCursor& operator=(const OverrideCursor&) = delete;
};
