#include "app/qt/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "app/qt/qt_text.h"

namespace {

// A box captioned "信息：" showing `text` with no icon and no button yet.
void set_up_information_box(QMessageBox& box, const Text& text) {
  box.setWindowTitle(QStringLiteral("信息："));
  box.setIcon(QMessageBox::NoIcon);
  box.setText(to_qstring(text));
  // Shown exactly as the characters stand: the text may hold a page's title, which as rich
  // text could load files or draw without bounds.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
}

// Adds "确定", the default button that Enter and Esc press too.
void add_close_button(QMessageBox& box) {
  QPushButton* close = box.addButton(QMessageBox::Ok);
  close->setText(QStringLiteral("确定"));
  box.setDefaultButton(close);
  box.setEscapeButton(close);
}

}  // namespace

void message_box(const Text& text) {
  QMessageBox box;
  set_up_information_box(box, text);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

SavedSongChoice saved_song_box(const Text& text) {
  QMessageBox box;
  set_up_information_box(box, text);
  const QPushButton* play = box.addButton(QStringLiteral("播放"), QMessageBox::ActionRole);
  const QPushButton* show_in_folder =
      box.addButton(QStringLiteral("打开文件夹"), QMessageBox::ActionRole);
  add_close_button(box);
  box.exec();
  if (box.clickedButton() == play) return SavedSongChoice::play;
  if (box.clickedButton() == show_in_folder) return SavedSongChoice::show_in_folder;
  return SavedSongChoice::close;
}

bool batch_box(const Text& text) {
  QMessageBox box;
  set_up_information_box(box, text);
  const QPushButton* open_folder =
      box.addButton(QStringLiteral("打开文件夹"), QMessageBox::ActionRole);
  add_close_button(box);
  box.exec();
  return box.clickedButton() == open_folder;
}
