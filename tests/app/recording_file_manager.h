#pragma once
// A file manager for the tests, reached over a private D-Bus connection of its own: it serves
// org.freedesktop.FileManager1 and records the ShowItems calls it gets, or serves nothing, as
// a session bus with no file manager on it.
#include <QDBusConnection>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <vector>

class RecordingFileManager {
 public:
  struct ShowItems {
    QStringList uris;
    QString startup_id;
  };

  explicit RecordingFileManager(bool serves_file_manager = true);
  ~RecordingFileManager();
  RecordingFileManager(const RecordingFileManager&) = delete;
  RecordingFileManager& operator=(const RecordingFileManager&) = delete;

  // The connection to call the file manager through.
  QDBusConnection connection() const { return connection_; }
  const std::vector<ShowItems>& show_items_calls() const { return object_.calls; }

 private:
  class Object : public QDBusVirtualObject {
   public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

    std::vector<ShowItems> calls;
  };

  QDBusServer server_;
  Object object_;
  QDBusConnection connection_;
};
