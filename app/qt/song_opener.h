#pragma once
// What the user may do with a saved song from the box that says it was saved: play it with
// the desktop's default application, or see it in its folder.
#include <QDBusConnection>
#include <QUrl>
#include <functional>
#include <string>

class SongOpener {
 public:
  // Opens a URL with the application the desktop chooses for it.
  using UrlOpener = std::function<bool(const QUrl&)>;

  // The desktop's own: QDesktopServices::openUrl, and the file manager on the session bus.
  SongOpener();
  SongOpener(UrlOpener open_url, const QDBusConnection& file_manager_bus);

  // Opens the song at `path` (UTF-8) with the default application for its type.
  void play(const std::string& path) const;

  // Shows the folder of the song at `path` (UTF-8) with the song selected, through the file
  // manager's org.freedesktop.FileManager1.ShowItems call; when no file manager answers it,
  // the folder is opened instead. Returns at once: the answer is awaited in the event loop.
  void show_in_folder(const std::string& path) const;

 private:
  UrlOpener open_url_;
  QDBusConnection file_manager_bus_;
};
