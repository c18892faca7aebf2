/*
 * Reads the clipboard's Unicode text. It checks the format first, opens the clipboard for the
 * window under a guard that closes it on every return, and copies the text out before closing.
 */
#include "app/win32/clipboard_text.h"

#include "app/win32/global_text.h"

namespace {

class OpenClipboardGuard {
 public:
  // Opening fails while another program holds the clipboard; the guard then closes nothing.
  explicit OpenClipboardGuard(HWND window) : open_(OpenClipboard(window) != FALSE) {}
  ~OpenClipboardGuard() {
    if (open_) CloseClipboard();
  }
  OpenClipboardGuard(const OpenClipboardGuard&) = delete;
  OpenClipboardGuard& operator=(const OpenClipboardGuard&) = delete;

  bool open() const { return open_; }

 private:
  bool open_;
};

}  // namespace

std::wstring clipboard_text(HWND window, std::size_t longest) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return {};
  const OpenClipboardGuard clipboard(window);
  if (!clipboard.open()) return {};
  // The clipboard owns the memory; it is only read while the clipboard is open.
  const HANDLE memory = GetClipboardData(CF_UNICODETEXT);
  return memory != nullptr ? global_text(memory, longest) : std::wstring();
}
