#include "app/win32/saved_song_box.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/win32/wide_text.h"

namespace {

constexpr int play_id = 100;
constexpr int show_in_folder_id = 101;
constexpr int message_id = 102;

// The controls in the order of the template: the message, then the buttons left to right
// (the order Tab follows).
struct Control {
  int id;
  const wchar_t* window_class;
  DWORD style;
  const wchar_t* text;
};
constexpr std::array<Control, 4> controls{{
    {message_id, L"STATIC", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, L""},
    {play_id, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, L"播放"},
    {show_in_folder_id, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, L"打开文件夹"},
    {IDOK, L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, L"确定"},
}};

// Sizes in pixels, as the system's message boxes lay theirs out.
constexpr int margin = 12;
constexpr int gap = 8;
constexpr int button_height = 23;
constexpr int least_button_width = 75;
constexpr int button_padding = 16;

// An in-memory dialog template: a captioned popup with the controls above, all placed when
// the box measures its text (the template's dialog units would depend on a font).
class DialogTemplate {
 public:
  DialogTemplate() {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    add_dword(style);
    add_dword(0);  // extended style
    add_word(static_cast<WORD>(controls.size()));
    for (int i = 0; i < 4; ++i) add_word(0);  // place and size
    add_word(0);                               // no menu
    add_word(0);                               // the standard dialog class
    add_text(L"信息：");
    for (const Control& control : controls) {
      align();
      add_dword(WS_CHILD | WS_VISIBLE | control.style);
      add_dword(0);
      for (int i = 0; i < 4; ++i) add_word(0);
      add_word(static_cast<WORD>(control.id));
      add_text(control.window_class);
      add_text(control.text);
      add_word(0);  // no creation data
    }
  }

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void add_word(WORD word) { words_.push_back(word); }
  void add_dword(DWORD dword) {
    add_word(LOWORD(dword));
    add_word(HIWORD(dword));
  }
  void add_text(std::wstring_view text) {
    words_.insert(words_.end(), text.begin(), text.end());
    add_word(0);
  }
  // Each control's entry starts on a DWORD boundary.
  void align() {
    if (words_.size() % 2 != 0) add_word(0);
  }

  std::vector<WORD> words_;  // WORD-aligned; the vector's storage is aligned for DWORDs too
};

HFONT message_font() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The size `text` takes in `font`, broken into lines no wider than `widest`.
SIZE text_size(HWND window, HFONT font, const std::wstring& text, int widest) {
  RECT area{0, 0, widest, 0};
  if (HDC device = GetDC(window)) {
    const HGDIOBJ before = SelectObject(device, font);
    DrawTextW(device, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(device, before);
    ReleaseDC(window, device);
  }
  return {area.right - area.left, area.bottom - area.top};
}

// What the box shows: the message, and whether it offers "播放".
struct BoxContent {
  std::wstring message;
  bool offers_play = true;
};

// Places the controls around the measured message and centres the box on its owner (or on
// the screen); a button the box does not offer is hidden and takes no place.
void lay_out(HWND box, const BoxContent& content) {
  const std::wstring& message = content.message;
  const auto offered = [&content](const Control& control) {
    return control.id != message_id && (control.id != play_id || content.offers_play);
  };
  if (!content.offers_play) ShowWindow(GetDlgItem(box, play_id), SW_HIDE);
  const HFONT font = message_font();
  for (const Control& control : controls) {
    SendDlgItemMessageW(box, control.id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  SetDlgItemTextW(box, message_id, message.c_str());

  int button_width = least_button_width;
  int buttons = 0;
  for (const Control& control : controls) {
    if (!offered(control)) continue;
    ++buttons;
    button_width =
        std::max<int>(button_width, text_size(box, font, control.text, 1000).cx + button_padding);
  }
  const int buttons_width = buttons * button_width + (buttons - 1) * gap;
  const SIZE text = text_size(box, font, message, GetSystemMetrics(SM_CXSCREEN) * 3 / 5);
  const int client_width = std::max<int>(text.cx, buttons_width) + 2 * margin;
  const int buttons_top = margin + text.cy + 2 * gap;
  const int client_height = buttons_top + button_height + margin;

  MoveWindow(GetDlgItem(box, message_id), margin, margin, text.cx, text.cy, FALSE);
  int left = client_width - margin - buttons_width;
  for (const Control& control : controls) {
    if (!offered(control)) continue;
    MoveWindow(GetDlgItem(box, control.id), left, buttons_top, button_width, button_height, FALSE);
    left += button_width + gap;
  }

  RECT frame{0, 0, client_width, client_height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (HWND owner = GetWindow(box, GW_OWNER); owner != nullptr && IsWindowVisible(owner)) {
    GetWindowRect(owner, &around);
  }
  SetWindowPos(box, nullptr, around.left + (around.right - around.left - width) / 2,
               around.top + (around.bottom - around.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK box_procedure(HWND box, UINT message, WPARAM w_param, LPARAM l_param) {
  switch (message) {
    case WM_INITDIALOG:
      lay_out(box, *reinterpret_cast<const BoxContent*>(l_param));
      SendMessageW(box, DM_SETDEFID, IDOK, 0);
      SetFocus(GetDlgItem(box, IDOK));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      switch (LOWORD(w_param)) {
        case play_id:
          EndDialog(box, static_cast<INT_PTR>(SavedSongChoice::play));
          return TRUE;
        case show_in_folder_id:
          EndDialog(box, static_cast<INT_PTR>(SavedSongChoice::show_in_folder));
          return TRUE;
        case IDOK:      // "确定", or Enter
        case IDCANCEL:  // Esc, or the close box
          EndDialog(box, static_cast<INT_PTR>(SavedSongChoice::close));
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

namespace {

INT_PTR show_box(HWND owner, const BoxContent& content) {
  const DialogTemplate dialog;
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), owner, &box_procedure,
                                 reinterpret_cast<LPARAM>(&content));
}

}  // namespace

SavedSongChoice saved_song_box(HWND owner, const Text& text) {
  switch (show_box(owner, {.message = to_wide_string(text), .offers_play = true})) {
    case static_cast<INT_PTR>(SavedSongChoice::play):
      return SavedSongChoice::play;
    case static_cast<INT_PTR>(SavedSongChoice::show_in_folder):
      return SavedSongChoice::show_in_folder;
    default:
      return SavedSongChoice::close;
  }
}

bool batch_box(HWND owner, const Text& text) {
  return show_box(owner, {.message = to_wide_string(text), .offers_play = false}) ==
         static_cast<INT_PTR>(SavedSongChoice::show_in_folder);
}
