// The Win32 window as the system makes it: its frame, outer size, place and caption, and
// closing it. Needs a display: scripts/test-windows runs it in a virtual X server.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/win32/main_window.h"

namespace {

std::wstring caption_of(HWND window) {
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, static_cast<int>(std::size(caption)));
  return caption;
}

TEST(Win32MainWindow, AFixedDialogFrameCentredAtItsOuterSize) {
  MainWindow window(GetModuleHandleW(nullptr));
  ASSERT_NE(window.handle(), nullptr);
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(window.handle(), &outer));
  EXPECT_EQ(outer.right - outer.left, 414);
  EXPECT_EQ(outer.bottom - outer.top, 153);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 414) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 153) / 2);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window.handle(), GWL_STYLE));
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
            static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u) << "no sizing border, no maximise box";
  EXPECT_EQ(caption_of(window.handle()), L"by:Tolvane");
}

TEST(Win32MainWindow, ClosingWithoutADownloadDestroysTheWindow) {
  MainWindow window(GetModuleHandleW(nullptr));
  const HWND handle = window.handle();
  ASSERT_NE(handle, nullptr);
  SendMessageW(handle, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(handle));
  // The quit request that the closed window posted is not for this test's loop.
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace
