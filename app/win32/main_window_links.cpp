// Share links that come to the window without typing: from the clipboard, and dropped.
#include "app/command/page/share_link.h"
#include "app/win32/clipboard_text.h"
#include "app/win32/main_window.h"
#include "app/win32/wide_text.h"
#include "text/text_encoding.h"

void MainWindow::offer_clipboard_link() {
  if (downloads_running_ > 0 || GetWindowTextLengthW(编辑框1) > 0) return;
  const Text link = clipboard_link_offer_.link_to_offer(
      from_wide_string(clipboard_text(window_, longest_share_message)));
  // A song saved before, by this run or an earlier one, and still there is not offered.
  if (link.empty() || (saved_songs_ && saved_songs_->saved_file(text_to_utf8(link)))) return;
  fill_edit_box(link);
}

void MainWindow::fill_edit_box(const Text& link) {
  SetWindowTextW(编辑框1, to_wide_string(link).c_str());
  SendMessageW(编辑框1, EM_SETSEL, 0, -1);
  SetFocus(编辑框1);
  focused_control_ = 编辑框1;
}
