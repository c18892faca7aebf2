/*
 * Takes the dragged text, or else the first dragged URL, and keeps only the share addresses in it.
 */
#include "app/qt/dropped_link.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

#include "app/command/page/share_link.h"
#include "app/qt/qt_text.h"

Text dropped_link(const QMimeData& data) {
  QString dropped;
  if (data.hasText()) {
    dropped = data.text();
  } else if (data.hasUrls()) {
    dropped = data.urls().constFirst().toString();
  }
  // Text longer than any share message is refused before the addresses are searched.
  if (dropped.size() > static_cast<qsizetype>(longest_share_message)) return {};
  return share_addresses_line(from_qstring(dropped));
}
