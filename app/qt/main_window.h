#pragma once
// The program's only window: the label "全民K歌分享链接：", the edit box for the share link
// and the button "下载歌曲". It cannot be resized or maximised, Esc closes it, Enter presses
// nothing, and closing it destroys it. A share link comes to its empty edit box from the
// clipboard when the window gets the focus, or when it is dropped on the window.
#include <QWidget>
#include <memory>
#include <vector>

#include "app/command/page/link_offer.h"
#include "app/command/record/saved_songs.h"
#include "app/qt/song_opener.h"

class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class MainWindow : public QWidget {
 public:
  // Outer size, frame and title bar included.
  static constexpr int outer_width = 414;
  static constexpr int outer_height = 153;

  MainWindow();
  // `opener` plays or shows a saved song when the user asks for it.
  explicit MainWindow(SongOpener opener);

  // Runs the download for the link in the edit box, tells the user how it went and empties
  // the box. A box holding several share links or messages saves them all as one batch,
  // told in the title bar as it goes and in one box at its end.
  void on_download_clicked();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Sizes the client area so that, with the frame the window manager drew, the outer size
  // is exact, and centres the frame on the screen. Does nothing until the frame is known and
  // again only when it changes, so a window the user moved stays where it was put.
  void fit_to_frame();
  // Fills the empty edit box with the share link the clipboard holds, if this window has not
  // saved it yet.
  void offer_clipboard_link();
  // Puts `link` into the edit box, selected and with the focus, so typing replaces it.
  void fill_edit_box(const Text& link);
  // Saves the songs of several links side by side; the box is emptied by the caller.
  void download_several(const std::vector<Text>& links);
  // Notes a song saved from `link` in the record of saved songs, when one is kept.
  void remember_saved(const Text& link, const std::string& saved_path);

  QMargins fitted_frame_;
  QLabel* 标签1;
  QLineEdit* 编辑框1;
  QPushButton* 按钮1;
  SongOpener opener_;
  ClipboardLinkOffer clipboard_link_offer_;
  // The songs saved by this and earlier runs, which the clipboard offer leaves out; none when
  // the system names no state folder. Shared with a batch, which may outlive the window.
  std::shared_ptr<SavedSongs> saved_songs_;
  // Downloads under way: more than one when a click during a page fetch started another.
  int downloads_running_ = 0;
};
