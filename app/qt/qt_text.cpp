#include "app/qt/qt_text.h"

#include "platform/codepage/code_page_text.h"

QString to_qstring(const Text& text) {
  const std::u16string wide = decode_code_page(text, CP_ACP);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

Text from_qstring(const QString& text) {
  return encode_code_page(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                              static_cast<std::size_t>(text.size())),
                          CP_ACP);
}
