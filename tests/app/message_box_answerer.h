#pragma once
// Answers the program's message boxes the way a user would: while it lives, every modal
// message box that comes up is recorded and answered, by default with its OK button.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

struct ShownMessageBox {
  QString caption;
  QString text;
  Qt::TextFormat text_format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::WindowModality modality = Qt::NonModal;
  bool has_parent = false;
  QString ok_text;           // what the OK button reads
  QStringList button_texts;  // every button, in the order of the box's layout
  QString default_text;      // what the default button reads (Enter presses it)
  QString escape_text;       // what the button that Esc presses reads
  bool busy_cursor = false;  // the busy cursor was showing over the box
};

class MessageBoxAnswerer {
 public:
  using Answer = std::function<void(QMessageBox& box)>;

  // Clicks the OK button.
  MessageBoxAnswerer();
  explicit MessageBoxAnswerer(Answer answer);

  // Answers: clicks the button that reads `text`; presses `key` in the box.
  static Answer click(const QString& text);
  static Answer press(Qt::Key key);

  const std::vector<ShownMessageBox>& shown() const { return shown_; }
  std::vector<QString> texts() const;

 private:
  void answer();

  Answer answer_;
  QTimer timer_;
  std::vector<ShownMessageBox> shown_;
};
