/*
 * Lets the user open a saved song. play hands the file's URL to the stored URL opener.
 * show_in_folder asks the file manager over D-Bus to show the song selected, and falls back to
 * opening the folder's URL when the bus is not connected or the call fails. The default
 * constructor uses QDesktopServices::openUrl and the session bus.
 */
#include "app/qt/song_opener.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace {

constexpr auto file_manager_name = "org.freedesktop.FileManager1";
constexpr auto file_manager_path = "/org/freedesktop/FileManager1";

// Paths arrive as UTF-8 bytes; passing the size reads the whole string.
QString path_string(const std::string& path) {
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

}  // namespace

SongOpener::SongOpener() : SongOpener(&QDesktopServices::openUrl, QDBusConnection::sessionBus()) {}

SongOpener::SongOpener(UrlOpener open_url, const QDBusConnection& file_manager_bus)
    : open_url_(std::move(open_url)), file_manager_bus_(file_manager_bus) {}

void SongOpener::play(const std::string& path) const {
  open_url_(QUrl::fromLocalFile(path_string(path)));
}

void SongOpener::show_in_folder(const std::string& path) const {
  const QString song = path_string(path);
  // The folder URL is worked out first, so both fallbacks open the same place.
  const QUrl folder = QUrl::fromLocalFile(QFileInfo(song).absolutePath());
  if (!file_manager_bus_.isConnected()) {
    open_url_(folder);
    return;
  }
  QDBusMessage show_items = QDBusMessage::createMethodCall(
      QString::fromLatin1(file_manager_name), QString::fromLatin1(file_manager_path),
      QString::fromLatin1(file_manager_name), QStringLiteral("ShowItems"));
  // The items as URIs, and no startup notification id.
  show_items << QStringList{QString::fromLatin1(QUrl::fromLocalFile(song).toEncoded())}
             << QString();
  // A file manager that is started for the call may take a while: the window does not wait.
  auto* answer = new QDBusPendingCallWatcher(file_manager_bus_.asyncCall(show_items),
                                             QCoreApplication::instance());
  // The lambda copies the opener and the folder, so it needs nothing from this SongOpener when the
  // reply comes. The watcher, parented to the application, deletes itself after it fires.
  QObject::connect(answer, &QDBusPendingCallWatcher::finished,
                   [open_url = open_url_, folder](QDBusPendingCallWatcher* finished) {
                     if (finished->isError()) open_url(folder);
                     finished->deleteLater();
                   });
}
