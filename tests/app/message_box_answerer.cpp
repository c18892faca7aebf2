/*
 * Records and answers modal message boxes by polling. A 5 ms timer fires inside whatever event
 * loop is running, including a box's own modal loop, and looks at the active modal widget. When
 * that widget is a visible QMessageBox, it copies what the user would see into shown_ and then
 * hands the box to the Answer. The default answer clicks OK, or rejects a box that has no OK
 * button; click and press build other answers.
 */
#include "tests/app/message_box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <utility>

namespace {

// A missing button reads as empty text, so a box with no default or escape button records an empty
// string rather than failing.
QString text_of(const QAbstractButton* button) {
  return button != nullptr ? button->text() : QString();
}

}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer()
    : MessageBoxAnswerer([](QMessageBox& box) {
        // box.button returns null when the box has no OK button, so such a box is rejected
        // instead.
        if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
          ok->click();
        } else {
          box.reject();
        }
      }) {}

MessageBoxAnswerer::MessageBoxAnswerer(Answer answer) : answer_(std::move(answer)) {
  // The timer is a member, so it stops polling when the answerer is destroyed and never calls
  // answer on a dead object.
  QObject::connect(&timer_, &QTimer::timeout, [this] { this->answer(); });
  timer_.start(5);
}

MessageBoxAnswerer::Answer MessageBoxAnswerer::click(const QString& text) {
  return [text](QMessageBox& box) {
    for (QAbstractButton* button : box.buttons()) {
      // The first button whose text matches is clicked and the search stops; if none matches, the
      // box is rejected so the test does not hang.
      if (button->text() == text) return button->click();
    }
    box.reject();
  };
}

MessageBoxAnswerer::Answer MessageBoxAnswerer::press(Qt::Key key) {
  // The key goes to the box itself, so Return acts on its default button and Escape on its escape
  // button.
  return [key](QMessageBox& box) { QTest::keyClick(&box, key); };
}

std::vector<QString> MessageBoxAnswerer::texts() const {
  std::vector<QString> texts;
  for (const ShownMessageBox& box : shown_) texts.push_back(box.text);
  return texts;
}

void MessageBoxAnswerer::answer() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // A box the answer leaves open is still visible on the next tick, so it is recorded and answered
  // again.
  if (box == nullptr || !box->isVisible()) return;
  QStringList button_texts;
  // The layout's order, as the user sees the buttons.
  if (const auto* button_box = box->findChild<QDialogButtonBox*>()) {
    QList<QAbstractButton*> buttons = button_box->buttons();
    // The comparison uses left edges only: the button at the smallest x comes first.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
      return a->x() < b->x();
    });
    for (const QAbstractButton* button : buttons) button_texts.push_back(button->text());
  }
  // The override cursor is read while the box is up, so a test can tell whether the busy cursor
  // stayed on during the message.
  const QCursor* cursor = QGuiApplication::overrideCursor();
  shown_.push_back({box->windowTitle(), box->text(), box->textFormat(), box->icon(),
                    box->standardButtons(), box->windowModality(), box->parentWidget() != nullptr,
                    text_of(box->button(QMessageBox::Ok)), button_texts,
                    text_of(box->defaultButton()), text_of(box->escapeButton()),
                    cursor != nullptr && cursor->shape() == Qt::WaitCursor});
  // The answer runs after the record is stored, so shown_ already holds this box while it is being
  // closed.
  answer_(*box);
}
