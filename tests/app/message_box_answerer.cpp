#include "tests/app/message_box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>

MessageBoxAnswerer::MessageBoxAnswerer() {
  QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
  timer_.start(5);
}

std::vector<QString> MessageBoxAnswerer::texts() const {
  std::vector<QString> texts;
  for (const ShownMessageBox& box : shown_) texts.push_back(box.text);
  return texts;
}

void MessageBoxAnswerer::answer() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  const QCursor* cursor = QGuiApplication::overrideCursor();
  shown_.push_back({box->windowTitle(), box->text(), box->textFormat(), box->icon(),
                    box->standardButtons(), box->windowModality(), box->parentWidget() != nullptr,
                    ok != nullptr ? ok->text() : QString(),
                    cursor != nullptr && cursor->shape() == Qt::WaitCursor});
  if (ok != nullptr) {
    ok->click();
  } else {
    box->reject();
  }
}
