/*
 * Runs a 20 ms thread timer while a BoxAnswerer lives. Each tick finds the top-level dialog with
 * the caption it searches for, records into shown_ its message, its visible buttons left to right
 * and its default button, then calls the chosen answer once for that box. The file-scope pointer
 * current routes the static timer callback to the live instance.
 */
#include "tests/windows/box_answerer.h"

#include <algorithm>
#include <utility>

#include "tests/windows/window_controls.h"

namespace {

// The timer callback carries no instance pointer, so the constructor sets this and the destructor
// clears it.
BoxAnswerer* current = nullptr;

std::wstring class_of(HWND window) {
  // Class names beyond 63 characters are cut short, which still leaves room for Button and Static.
  wchar_t name[64] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

std::vector<HWND> children_of(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM found) {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

bool is_button(HWND control) {
  return _wcsicmp(class_of(control).c_str(), L"Button") == 0;
}

int left_of(HWND control) {
  RECT area{};
  GetWindowRect(control, &area);
  return area.left;
}

}  // namespace

BoxAnswerer::BoxAnswerer(Answer answer)
    : answer_(std::move(answer)), timer_(SetTimer(nullptr, 0, 20, &BoxAnswerer::on_timer)) {
  current = this;
}

BoxAnswerer::~BoxAnswerer() {
  KillTimer(nullptr, timer_);
  current = nullptr;
}

BoxAnswerer::Answer BoxAnswerer::click(std::wstring text) {
  return [text = std::move(text)](HWND box) {
    for (HWND control : children_of(box)) {
      if (is_button(control) && text_of(control) == text) {
        SendMessageW(control, BM_CLICK, 0, 0);
        return;
      }
    }
  };
}

BoxAnswerer::Answer BoxAnswerer::press(WORD key) {
  return [key](HWND) {
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    // The key-up lParam sets bit 30 (the key was down) and bit 31 (it is being released), with a
    // repeat count of 1.
    PostMessageW(GetFocus(), WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
  };
}

void CALLBACK BoxAnswerer::on_timer(HWND, UINT, UINT_PTR, DWORD) {
  if (current != nullptr) current->look();
}

void BoxAnswerer::look() {
  const HWND box = FindWindowW(L"#32770", L"信息：");
  // Forgetting the box once it is gone lets a later box that reuses the same handle be answered
  // again.
  if (box == nullptr) answered_ = nullptr;
  if (box == nullptr || box == answered_ || !IsWindowVisible(box)) return;
  answered_ = box;
  ShownBox shown;
  std::vector<HWND> buttons;
  for (HWND control : children_of(box)) {
    if (is_button(control)) {
      if (IsWindowVisible(control)) buttons.push_back(control);  // the buttons the box shows
    } else if (_wcsicmp(class_of(control).c_str(), L"Static") == 0 && !text_of(control).empty()) {
      shown.message = text_of(control);
    }
  }
  // Sorting by each button's screen left edge gives the left-to-right order that ShownBox::buttons
  // promises.
  std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) { return left_of(a) < left_of(b); });
  const LRESULT default_id = SendMessageW(box, DM_GETDEFID, 0, 0);
  for (HWND button : buttons) {
    shown.buttons.push_back(text_of(button));
    // DM_GETDEFID puts DC_HASDEFID in the high word only when a default exists, and the low word
    // holds that control's id.
    if (HIWORD(default_id) == DC_HASDEFID && GetDlgCtrlID(button) == LOWORD(default_id)) {
      shown.default_button = text_of(button);
    }
  }
  shown_.push_back(std::move(shown));
  // answered_ is set before the answer runs, so timer ticks during the answer skip this box.
  answer_(box);
}
