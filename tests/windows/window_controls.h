#pragma once
// The Win32 main window's controls as a test reaches them, and their texts.
#include <windows.h>

#include <string>

inline HWND edit_box_of(HWND window) {
  return FindWindowExW(window, nullptr, L"EDIT", nullptr);
}

inline HWND button_of(HWND window) {
  return FindWindowExW(window, nullptr, L"BUTTON", nullptr);
}

inline std::wstring text_of(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}
