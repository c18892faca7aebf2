#pragma once
// The program's only window, with the Win32 API: the label "全民K歌分享链接：", the edit box
// for the share link and the button "下载歌曲" in a fixed dialog frame with a caption, the
// system menu and a minimise box. Tab and Shift+Tab move between the edit box and the
// button, Esc closes the window, Enter presses nothing; closing it ends the program. A share
// link comes to its empty edit box from the clipboard when the window gets the focus, or
// when it is dropped on the window; several links in the box are saved together.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command/download_command.h"
#include "app/command/page/link_offer.h"
#include "app/command/record/saved_songs.h"
#include "app/win32/drop_target.h"
#include "app/win32/song_opener.h"

class MainWindow {
 public:
  // Outer size, frame and title bar included.
  static constexpr int outer_width = 414;
  static constexpr int outer_height = 153;

  // Creates the window centred on the primary display; check handle(). `shell` plays or
  // shows a saved song when the user asks for it.
  explicit MainWindow(HINSTANCE instance, ShellCalls shell = {});
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND handle() const { return window_; }

  // Runs the download for the link in the edit box, tells the user how it went and empties
  // the box. A box holding several share links or messages saves them all as one batch,
  // told in the title bar as it goes and in one box at its end.
  void on_download_clicked();
  // Closes the window, which ends the program; during a download it is hidden until the
  // download, given up at once, has ended.
  void close();

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w_param,
                                           LPARAM l_param);
  LRESULT handle_message(UINT message, WPARAM w_param, LPARAM l_param);
  void create_controls(HINSTANCE instance);
  // Shows the outcome's message; the box of a saved song offers to play it or show it.
  void tell_outcome(const DownloadOutcome& outcome);
  // Shows the box of a song saved at `path`, and plays or shows it as the user chooses.
  void tell_saved_song(const Text& message, const std::string& path);
  // Saves the songs of several links side by side and tells how it went; false when the
  // window was closed meanwhile (and is destroyed now).
  bool download_several(const std::vector<Text>& links);
  // Notes a song saved from `link`: not offered again, and in the record of saved songs.
  void remember_saved(const Text& link, const std::string& saved_path);
  // Fills the empty edit box with the share link the clipboard holds, if this window has not
  // saved it yet.
  void offer_clipboard_link();
  // Puts `link` into the edit box, selected and with the focus, so typing replaces it.
  void fill_edit_box(const Text& link);

  struct FontDelete {
    void operator()(HFONT font) const noexcept { DeleteObject(font); }
  };

  HWND window_ = nullptr;
  HWND 标签1 = nullptr;
  HWND 编辑框1 = nullptr;
  HWND 按钮1 = nullptr;
  std::unique_ptr<std::remove_pointer_t<HFONT>, FontDelete> label_font_;
  // The control that had the focus when the window was last deactivated.
  HWND focused_control_ = nullptr;
  // Downloads under way: more than one when a click during a page fetch started another.
  int downloads_running_ = 0;
  bool closed_during_download_ = false;
  ShellCalls shell_;
  ClipboardLinkOffer clipboard_link_offer_;
  // The songs saved by this and earlier runs, which the clipboard offer leaves out; none when
  // the system names no state folder.
  std::optional<SavedSongs> saved_songs_;
  std::unique_ptr<LinkDropRegistration> link_drops_;
};
