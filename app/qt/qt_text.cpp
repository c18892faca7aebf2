/*
 * Converts between the program's Text and QString by way of UTF-16, using text_to_wide and
 * wide_to_text; text that fails to convert comes out empty.
 */
#include "app/qt/qt_text.h"

#include "text/text_encoding.h"

QString to_qstring(const Text& text) {
  const std::u16string wide = text_to_wide(text);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

Text from_qstring(const QString& text) {
  // QString stores UTF-16 code units, so its buffer is read as char16_t for size() units.
  return wide_to_text(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                          static_cast<std::size_t>(text.size())));
}
