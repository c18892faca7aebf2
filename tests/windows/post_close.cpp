// Posts WM_CLOSE to the songsaver window of the Wine session it runs in, as the window system
// does when the user closes a window: scripts/windows-transfer-test closes the window during
// a download with it. Exits 0 when the message was posted, 1 when there is no such window.
#include <windows.h>

int main() {
  const HWND window = FindWindowW(L"songsaver.MainWindow", nullptr);
  return window != nullptr && PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
}
