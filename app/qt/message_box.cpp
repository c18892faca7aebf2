#include "app/qt/message_box.h"

#include <QMessageBox>

#include "app/qt/qt_text.h"

void message_box(const Text& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), to_qstring(text), QMessageBox::Ok);
  // Shown exactly as the characters stand: the text may hold a page's title, which as rich
  // text could load files or draw without bounds.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
