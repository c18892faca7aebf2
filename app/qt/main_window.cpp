#include "app/qt/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "app/command/batch_messages.h"
#include "app/command/download_batch.h"
#include "app/command/download_command.h"
#include "app/command/page/share_link.h"
#include "app/command/places/save_folder.h"
#include "app/command/places/user_folders.h"
#include "app/command/record/saved_songs_file.h"
#include "app/command/transfer/progress_caption.h"
#include "app/qt/dropped_link.h"
#include "app/qt/keep_window_alive.h"
#include "app/qt/message_box.h"
#include "app/qt/override_cursor.h"
#include "app/qt/qt_text.h"
#include "app/qt/title_bar_progress.h"
#include "text/text_encoding.h"

namespace {

// Where the window's frame goes: centred on the primary display by its outer size.
QPoint centred_position() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  return {screen.x() + (screen.width() - MainWindow::outer_width) / 2,
          screen.y() + (screen.height() - MainWindow::outer_height) / 2};
}

QFont label_font() {
  // The desktop's default face (on a Chinese desktop its Chinese sans face, whose half-width
  // "K" keeps the whole text inside the label) at 12 pixels, normal weight. A font with no
  // family at all would send Latin letters to whatever face the font matcher ranks first,
  // often a serif one.
  QFont font = QApplication::font();
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  font.setStyleStrategy(QFont::PreferQuality);
  return font;
}

// Shows the box of a song saved at `path`, and plays or shows the song as the user chooses.
void tell_saved_song(SongOpener opener, const Text& message, const std::string& path) {
  switch (saved_song_box(message)) {
    case SavedSongChoice::play:
      opener.play(path);
      break;
    case SavedSongChoice::show_in_folder:
      opener.show_in_folder(path);
      break;
    case SavedSongChoice::close:
      break;
  }
}

}  // namespace

MainWindow::MainWindow() : MainWindow(SongOpener()) {}

MainWindow::MainWindow(SongOpener opener)
    : 标签1(new QLabel(QStringLiteral("全民K歌分享链接："), this)),
      编辑框1(new QLineEdit(this)),
      按钮1(new QPushButton(QStringLiteral("下载歌曲"), this)),
      opener_(std::move(opener)) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QString::fromLatin1(window_caption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(outer_width, outer_height);  // until the frame is known, see fit_to_frame
  move(centred_position());

  QPalette window_palette = palette();
  window_palette.setColor(QPalette::Window, window_palette.color(QPalette::Button));
  setPalette(window_palette);
  setAutoFillBackground(true);
  // A drop anywhere on the window, the edit box included, fills the whole box.
  setAcceptDrops(true);

  标签1->setObjectName(QStringLiteral("标签1"));
  标签1->setGeometry(16, 8, 96, 24);
  标签1->setFont(label_font());
  标签1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  标签1->setFrameShape(QFrame::NoFrame);
  QPalette label_palette = 标签1->palette();
  label_palette.setColor(QPalette::WindowText, Qt::black);
  标签1->setPalette(label_palette);
  标签1->setAutoFillBackground(true);

  编辑框1->setObjectName(QStringLiteral("编辑框1"));
  编辑框1->setGeometry(16, 32, 368, 40);
  编辑框1->setMaxLength(std::numeric_limits<int>::max());
  编辑框1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette edit_palette = 编辑框1->palette();
  edit_palette.setColor(QPalette::Base, Qt::white);
  edit_palette.setColor(QPalette::Text, Qt::black);
  编辑框1->setPalette(edit_palette);
  编辑框1->setAcceptDrops(false);

  按钮1->setObjectName(QStringLiteral("按钮1"));
  按钮1->setGeometry(136, 80, 96, 40);
  按钮1->setAutoDefault(false);
  按钮1->setDefault(false);
  connect(按钮1, &QPushButton::clicked, this, &MainWindow::on_download_clicked);

  setTabOrder(编辑框1, 按钮1);
  编辑框1->setFocus();

  if (const std::string record = saved_songs_file(); !record.empty()) {
    saved_songs_ = std::make_shared<SavedSongs>(record);
  }
}

void MainWindow::on_download_clicked() {
  if (const std::vector<Text> links = share_addresses(from_qstring(编辑框1->text()));
      links.size() >= 2) {
    download_several(links);
    编辑框1->clear();
    return;
  }
  // While the page is fetched, queued events are handled: a click there runs a nested
  // download to its end, and the window may be closed or even destroyed meanwhile. Closing
  // the window ends the download: the page fetch and the media download are given up, nothing
  // is saved, a closed window gets no message and a destroyed one is not touched.
  const QPointer<MainWindow> window(this);
  const Text link = from_qstring(编辑框1->text());
  DownloadOutcome outcome;
  ++downloads_running_;
  {
    const OverrideCursor busy(Qt::WaitCursor);
    const TransfersEndWithWindow transfers(this);
    TitleBarProgress progress(this);
    const DownloadServices services{
        .save_folder_places = places_beside_program(music_folder(), home_folder()),
        .progress = [&progress](std::int64_t received, std::int64_t total) {
          return progress.report(received, total);
        }};
    outcome = download_command(link, services);
  }
  if (window) {
    --window->downloads_running_;
    if (outcome.saved) window->remember_saved(link, outcome.saved_path);
  }
  // Clicks and keys made during the media download wait for the message box's loop, as they
  // would in the window system's queue.
  release_held_input();
  // A nested run's message may come while the outer run is still busy: the box gets the
  // ordinary pointer all the same.
  const OverrideCursor pointer(Qt::ArrowCursor);
  if (window && window->isVisible()) {
    if (!outcome.saved) {
      message_box(outcome.message);
    } else {
      // The opener is the window's; a copy serves even if the window goes meanwhile.
      tell_saved_song(window->opener_, outcome.message, outcome.saved_path);
    }
  }
  if (window) window->编辑框1->clear();
}

void MainWindow::download_several(const std::vector<Text>& links) {
  // Closing the window stops the batch; a window destroyed meanwhile is not touched again, and
  // the record the workers write to stays until they are done.
  const QPointer<MainWindow> window(this);
  const std::shared_ptr<SavedSongs> record = saved_songs_;
  std::vector<BatchSong> songs;
  BatchTally tally;
  ++downloads_running_;
  {
    const OverrideCursor busy(Qt::WaitCursor);
    const TransfersEndWithWindow transfers(this);
    BatchServices services = window_batch_services(record.get());
    services.progress = [&window](const BatchProgress& now) {
      if (!keep_window_alive_while_shown() || !window) return false;
      window->setWindowTitle(to_qstring(batch_caption(now.ended, now.all, now.fraction)));
      return true;
    };
    services.song_ended = [&](std::size_t index, const BatchSong& song) {
      songs.push_back(song);
      if (window && song.outcome.saved) window->clipboard_link_offer_.remember_saved(links[index]);
    };
    tally = download_batch(links, services);
  }
  if (!window) return;
  --downloads_running_;
  setWindowTitle(QString::fromLatin1(window_caption));
  // Clicks and keys made during the batch wait for the box's loop, as for a single song.
  release_held_input();
  const OverrideCursor pointer(Qt::ArrowCursor);
  if (!isVisible()) return;
  const BatchEnding ending = batch_ending(tally, links, songs);
  // The opener is the window's; a copy serves even if the window goes meanwhile.
  const SongOpener opener = opener_;
  switch (ending.box) {
    case BatchEnding::Box::plain:
      message_box(ending.message);
      break;
    case BatchEnding::Box::saved_song:
      tell_saved_song(opener, ending.message, ending.song_path);
      break;
    case BatchEnding::Box::saved_songs:
      if (batch_box(ending.message)) opener.show_in_folder(ending.song_path);
      break;
  }
}

void MainWindow::remember_saved(const Text& link, const std::string& saved_path) {
  clipboard_link_offer_.remember_saved(link);
  if (saved_songs_) saved_songs_->remember(text_to_utf8(share_link_to_send(link)), saved_path);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A link dropped during a download would be lost when the download empties the box.
  if (downloads_running_ == 0 && !dropped_link(*event->mimeData()).empty()) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const Text link = dropped_link(*event->mimeData());
  if (downloads_running_ > 0 || link.empty()) return;
  fill_edit_box(link);
  event->acceptProposedAction();
}

void MainWindow::offer_clipboard_link() {
  if (downloads_running_ > 0 || !编辑框1->text().isEmpty()) return;
  const QString clipboard = QGuiApplication::clipboard()->text();
  if (clipboard.size() > static_cast<qsizetype>(longest_share_message)) return;
  const Text link = clipboard_link_offer_.link_to_offer(from_qstring(clipboard));
  // A song saved before, by this run or an earlier one, and still there is not offered.
  if (link.empty() || (saved_songs_ && saved_songs_->saved_file(text_to_utf8(link)))) return;
  fill_edit_box(link);
}

void MainWindow::fill_edit_box(const Text& link) {
  编辑框1->setText(to_qstring(link));
  编辑框1->selectAll();
  编辑框1->setFocus();
}

bool MainWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    // The window manager frames the window after it is shown, and tells so by moving it.
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
      fit_to_frame();
      break;
    case QEvent::WindowActivate:
      fit_to_frame();
      offer_clipboard_link();
      break;
    default:
      break;
  }
  return handled;
}

void MainWindow::fit_to_frame() {
  const QWindow* handle = windowHandle();
  if (handle == nullptr) return;
  const QMargins frame = handle->frameMargins();
  if (frame == fitted_frame_) return;
  fitted_frame_ = frame;
  setFixedSize(outer_width - frame.left() - frame.right(),
               outer_height - frame.top() - frame.bottom());
  move(centred_position());  // the position of a window is that of its frame
}
