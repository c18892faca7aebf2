#include "platform/codepage/code_page_text.h"

#include <climits>

std::u16string decode_code_page(std::string_view narrow, UINT code_page) {
  if (narrow.empty() || narrow.size() > INT_MAX) return {};
  const int length = static_cast<int>(narrow.size());
  const int needed = MultiByteToWideChar(code_page, 0, narrow.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  if (MultiByteToWideChar(code_page, 0, narrow.data(), length, wide.data(), needed) != needed) {
    return {};
  }
  return wide;
}

std::string encode_code_page(std::u16string_view wide, UINT code_page) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int length = static_cast<int>(wide.size());
  const int needed =
      WideCharToMultiByte(code_page, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(code_page, 0, wide.data(), length, narrow.data(), needed, nullptr,
                          nullptr) != needed) {
    return {};
  }
  return narrow;
}
