#pragma once
// Whole conversions through the two-call protocol of codepage.h, checking that the size asked
// for is the size written, and table runners for them and for narrow_length_of_wide_prefix. A
// row that names how Wine differs is skipped under Wine.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/codepage/codepage.h"
#include "tests/support/wine_differences.h"

inline std::u16string to_wide(UINT code_page, const std::string& narrow) {
  const int needed =
      MultiByteToWideChar(code_page, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
  EXPECT_GT(needed, 0);
  if (needed <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  const int written = MultiByteToWideChar(code_page, 0, narrow.data(),
                                          static_cast<int>(narrow.size()), wide.data(), needed);
  EXPECT_EQ(written, needed);
  return wide;
}

// `used_default` and `default_char` may be null (for UTF-8 they must be).
inline std::string to_narrow(UINT code_page, const std::u16string& wide,
                             BOOL* used_default = nullptr, const char* default_char = nullptr) {
  const int length = static_cast<int>(wide.size());
  const int needed = WideCharToMultiByte(code_page, 0, wide.data(), length, nullptr, 0,
                                         default_char, used_default);
  EXPECT_GT(needed, 0);
  if (needed <= 0) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  const int written = WideCharToMultiByte(code_page, 0, wide.data(), length, narrow.data(), needed,
                                          default_char, used_default);
  EXPECT_EQ(written, needed);
  return narrow;
}

struct PrefixLengthCase {
  const char* name;
  UINT code_page;
  std::string narrow;
  std::size_t units;
  std::size_t expected;
  const char* wine_differs = nullptr;
};

inline void expect_prefix_lengths(std::initializer_list<PrefixLengthCase> rows) {
  for (const PrefixLengthCase& row : rows) {
    SCOPED_TRACE(row.name);
    if (skipped_under_wine(row.name, row.wine_differs)) continue;
    EXPECT_EQ(narrow_length_of_wide_prefix(row.code_page, row.narrow, row.units), row.expected);
  }
}

struct DecodeCase {
  const char* name;
  UINT code_page;
  std::string narrow;
  std::u16string wide;
  const char* wine_differs = nullptr;
};

inline void expect_decodes(std::initializer_list<DecodeCase> rows) {
  for (const DecodeCase& row : rows) {
    SCOPED_TRACE(row.name);
    if (skipped_under_wine(row.name, row.wine_differs)) continue;
    EXPECT_EQ(to_wide(row.code_page, row.narrow), row.wide);
  }
}

struct EncodeCase {
  const char* name;
  UINT code_page;
  std::u16string wide;
  std::string narrow;
  // Whether the default character was used; nullopt: not asked (UTF-8 may not be asked).
  std::optional<bool> used_default;
  const char* wine_differs = nullptr;
};

inline void expect_encodes(std::initializer_list<EncodeCase> rows) {
  for (const EncodeCase& row : rows) {
    SCOPED_TRACE(row.name);
    if (skipped_under_wine(row.name, row.wine_differs)) continue;
    BOOL used_default = -1;
    EXPECT_EQ(to_narrow(row.code_page, row.wide, row.used_default ? &used_default : nullptr),
              row.narrow);
    if (row.used_default) {
      EXPECT_EQ(used_default, *row.used_default ? TRUE : FALSE);
    }
  }
}
