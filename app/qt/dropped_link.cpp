#include "app/qt/dropped_link.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

#include "app/command/page/share_link.h"
#include "app/qt/qt_text.h"
#include "text/text_ops.h"

Text dropped_link(const QMimeData& data) {
  QString dropped;
  if (data.hasText()) {
    dropped = data.text();
  } else if (data.hasUrls()) {
    dropped = data.urls().constFirst().toString();
  }
  if (dropped.size() > static_cast<qsizetype>(longest_share_message)) return {};
  Text links;
  for (const Text& address : share_addresses(from_qstring(dropped))) {
    links = links.empty() ? address : join_text(links, " ", address);
  }
  return links;
}
