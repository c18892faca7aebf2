// Prints the texts of a window of the Wine session it runs in, in UTF-8, one a line: the
// caption of the top-level window whose caption is the first argument, then the text of each
// of its controls, in their order. scripts/windows-download-test checks with it what the
// window and the message box say under each system locale. Exits 1 when there is no such
// window.
#include <windows.h>

#include <iterator>
#include <string>

namespace {

// The window's text, asked of the window itself: the edit box's, too, lives in the program
// that owns it.
std::wstring text_of(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 5000, &copied);
  return std::wstring(text, copied);
}

// Appends the text in UTF-8 and a line feed.
void add_line(std::string& lines, const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  lines += utf8 + '\n';
}

BOOL CALLBACK add_control_text(HWND control, LPARAM lines) {
  add_line(*reinterpret_cast<std::string*>(lines), text_of(control));
  return TRUE;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const HWND window = count == 2 ? FindWindowW(nullptr, arguments[1]) : nullptr;
  LocalFree(arguments);
  if (window == nullptr) return 1;
  std::string lines;
  add_line(lines, text_of(window));
  EnumChildWindows(window, add_control_text, reinterpret_cast<LPARAM>(&lines));
  // Written as they are: the C runtime's text mode would end each line with CR LF.
  DWORD written = 0;
  return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), lines.data(), static_cast<DWORD>(lines.size()),
                   &written, nullptr) &&
                 written == lines.size()
             ? 0
             : 1;
}
