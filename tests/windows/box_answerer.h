#pragma once
// Answers the program's boxes captioned "信息：" the way a user would: while it lives, a timer
// of the thread looks for such a box in the box's own message loop, records what it shows and
// answers it.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct ShownBox {
  std::wstring message;                // the static text the box shows, as screen readers read it
  std::vector<std::wstring> buttons;   // left to right
  std::wstring default_button;         // the button Enter presses
};

class BoxAnswerer {
 public:
  using Answer = std::function<void(HWND box)>;

  explicit BoxAnswerer(Answer answer);
  ~BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  // Answers: clicks the button that reads `text`; presses `key` where the box has the focus.
  static Answer click(std::wstring text);
  static Answer press(WORD key);

  const std::vector<ShownBox>& shown() const { return shown_; }

 private:
  static void CALLBACK on_timer(HWND, UINT, UINT_PTR, DWORD);
  void look();

  Answer answer_;
  UINT_PTR timer_;
  HWND answered_ = nullptr;
  std::vector<ShownBox> shown_;
};
