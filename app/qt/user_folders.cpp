/*
 * Asks Qt for the user's music and home folders and returns them as UTF-8.
 */
#include "app/qt/user_folders.h"

#include <QDir>
#include <QStandardPaths>

std::string music_folder() {
  return QStandardPaths::writableLocation(QStandardPaths::MusicLocation).toStdString();
}

std::string home_folder() {
  return QDir::homePath().toStdString();
}
