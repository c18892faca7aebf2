#pragma once
// Whether the program's window is still open: a window closed during a download is only
// hidden until the download ends.
#include <windows.h>

inline bool window_is_open(HWND window) {
  return IsWindow(window) && IsWindowVisible(window);
}
