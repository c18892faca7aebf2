#pragma once
// The program's only window: the label "全民K歌分享链接：", the edit box for the share link
// and the button "下载歌曲". It cannot be resized or maximised, Esc closes it, Enter presses
// nothing, and closing it destroys it.
#include <QWidget>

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

  // Runs the download for the link in the edit box, tells the user how it went and empties
  // the box.
  void on_download_clicked();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Sizes the client area so that, with the frame the window manager drew, the outer size
  // is exact, and centres the frame on the screen. Does nothing until the frame is known and
  // again only when it changes, so a window the user moved stays where it was put.
  void fit_to_frame();

  QMargins fitted_frame_;
  QLabel* 标签1;
  QLineEdit* 编辑框1;
  QPushButton* 按钮1;
};
