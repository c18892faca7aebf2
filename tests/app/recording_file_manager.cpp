/*
 * Builds a private peer-to-peer D-Bus link inside the test process: a QDBusServer on a temporary
 * unix socket and a client connection to it under a fixed name. On the server side, a virtual
 * object at the FileManager1 path answers ShowItems calls and stores their arguments. The
 * constructor waits until the server has accepted the client, and the destructor drops the named
 * connection.
 */
#include "tests/app/recording_file_manager.h"

#include <QDBusMessage>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString file_manager = QStringLiteral("org.freedesktop.FileManager1");
const QString client_name = QStringLiteral("songsaver-test-file-manager");

}  // namespace

RecordingFileManager::RecordingFileManager(bool serves_file_manager)
    : server_(QStringLiteral("unix:tmpdir=/tmp")), connection_(client_name) {
  bool accepted = false;
  // The handler captures the local accepted by reference; it is disconnected before the
  // constructor returns, so no later connection writes to it.
  const QMetaObject::Connection accept = QObject::connect(&server_, &QDBusServer::newConnection,
                   [this, serves_file_manager, &accepted](const QDBusConnection& server_side) {
                     // Without serves_file_manager the link is accepted but nothing is registered,
                     // so calls to the path find no object.
                     if (serves_file_manager) {
                       QDBusConnection(server_side)
                           .registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                                  &object_);
                     }
                     accepted = true;
                   });
  connection_ = QDBusConnection::connectToPeer(server_.address(), client_name);
  // The server takes the connection in this thread's event loop; calls made before that
  // would find no object.
  if (!QTest::qWaitFor([&accepted] { return accepted; }, 5000)) {
    ADD_FAILURE() << "the test's file manager took no connection";
  }
  QObject::disconnect(accept);
}

RecordingFileManager::~RecordingFileManager() {
  // Connection names are per process; dropping this one frees the fixed name for the next
  // instance.
  QDBusConnection::disconnectFromPeer(client_name);
}

bool RecordingFileManager::Object::handleMessage(const QDBusMessage& message,
                                                 const QDBusConnection& connection) {
  if (message.interface() != file_manager || message.member() != QStringLiteral("ShowItems") ||
      message.signature() != QStringLiteral("ass")) {
    return false;
  }
  // The "ass" signature check above ensures argument 0 is a string list (the URIs) and argument 1
  // a string (the startup id).
  calls.push_back({message.arguments().at(0).toStringList(), message.arguments().at(1).toString()});
  // The reply lets the caller's call complete; the return value is whether the reply could be
  // sent.
  return connection.send(message.createReply());
}

QString RecordingFileManager::Object::introspect(const QString&) const {
  return {};
}
