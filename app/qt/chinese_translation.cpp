/*
 * Loads Qt's Simplified Chinese catalogue from Qt's translations folder into a translator that the
 * application owns.
 */
#include "app/qt/chinese_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void install_chinese_translation(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // A translator that failed to load or install is deleted at once.
    delete translator;
  }
}
