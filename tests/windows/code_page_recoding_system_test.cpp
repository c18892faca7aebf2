// Pages recoded through the system's own code pages, as where the stream component cannot be
// used (under Wine it knows no member by name): each charset family a page may declare.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage/code_page_text.h"
#include "platform/codepage/codepage.h"
#include "text/text_code_page.h"
#include "web/code_page_recoding.h"

namespace {

TEST(SystemCodePageRecoding, EachCharsetFamilyIsDecodedByItsCodePage) {
  const struct {
    const char* charset;
    std::string body;
    std::u16string expected;
  } rows[] = {
      {"utf-8", "\xEF\xBB\xBF\xE4\xBB\xB7\xE6\xA0\xBC", u"价格"},
      {"GBK", "\xBC\xDB\xB8\xF1", u"价格"},
      {"gb18030", "\xBC\xDB\xB8\xF1", u"价格"},
      {"big5", "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5", u"繁體中文"},
      {"Shift_JIS", "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67",
       u"日本語のテキスト"},
      {"EUC-JP", "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8",
       u"日本語のテキスト"},
      {"euc-kr", "\xF9\xDB\xCF\xD0\xE5\xDE", u"韓國語"},
      {"iso-8859-5", "\xBF\xE0\xD8\xD2\xD5\xE2", u"Привет"},
      {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", u"Привет"},
      {"iso-8859-2", "\xEC\xE1", u"ěá"},
      {"ISO-8859-1",
       "caf\xE9 \x80"
       "5",
       u"café €5"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.charset);
    const std::optional<Text> page = recode_with_code_page(row.body, row.charset);
    // Wine 8 has no GB18030: a page declaring it is left to the caller, who keeps it as read.
    if (std::string_view(row.charset) == "gb18030" && !is_valid_code_page(CP_GB18030)) {
      EXPECT_FALSE(page.has_value());
      continue;
    }
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(decode_code_page(*page, text_code_page()), row.expected);
  }
}

TEST(SystemCodePageRecoding, ACharsetWithoutACodePageIsLeftToTheCaller) {
  for (const char* charset : {"x-no-such-charset", "iso-8859-10", ""}) {
    SCOPED_TRACE(charset);
    EXPECT_FALSE(recode_with_code_page("caf\xE9", charset).has_value());
  }
}

}  // namespace
