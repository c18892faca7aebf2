// Conversions with a code page named explicitly, as the program makes them: one table for our
// stand-in over iconv and for the system's own conversions (run under Wine by
// scripts/test-windows). The Chinese code pages, UTF-8, and those the page recoding names for
// the charsets a page may declare. How the stand-in replaces what it cannot convert is its own
// (codepage_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/base/last_error.h"
#include "platform/codepage/codepage.h"
#include "tests/platform/codepage/conversion_calls.h"
#include "tests/support/wine_differences.h"

namespace {

// Each reason names how Wine differs for the rows that carry it, and skipped_under_wine skips just
// those rows under Wine, so every row without a reason runs on both platforms.
constexpr const char* wine_has_no_gb18030 = "Wine 8 has no GB18030 (code page 54936)";
constexpr const char* wine_has_no_51949 = "Wine 8 has no EUC-KR as code page 51949 (949 it has)";
constexpr const char* wine_takes_a_default_for_utf8 =
    "Wine takes a default character for UTF-8, which Windows refuses";

// Each row goes through to_wide, which first asks for the size and then converts, so a row also
// fails if the size asked for differs from the size written.
TEST(NamedCodePages, DecodeToUtf16) {
  expect_decodes({
      {"gbk ascii", CP_GBK, "abc", u"abc"},
      {"gbk double-byte", CP_GBK, "\xBC\xDB\xB8\xF1", u"价格"},
      {"gbk 0x80 is the euro sign", CP_GBK, "\x80", u"\u20AC"},
      {"gb18030 double-byte", CP_GB18030, "\xBC\xDB\xB8\xF1", u"价格", wine_has_no_gb18030},
      {"gb18030 four bytes beyond the BMP", CP_GB18030, "\x94\x39\xFC\x36", u"\U0001F600",
       wine_has_no_gb18030},
      {"gb18030 four bytes in the BMP", CP_GB18030, "\x81\x30\x81\x30", u"\u0080",
       wine_has_no_gb18030},
      {"utf-8", CP_UTF8, "\xE4\xB8\x8B", u"\u4E0B"},
      {"utf-8 beyond the BMP", CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"utf-8 invalid byte", CP_UTF8,
       "a\xFF"
       "b",
       u"a\uFFFDb"},
      {"big5", 950, "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5", u"繁體中文"},
      {"shift_jis", 932, "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67",
       u"日本語のテキスト"},
      {"shift_jis half-width katakana", 932, "\xB1", u"\uFF71"},
      {"shift_jis 0x5C is the backslash", 932, "\\", u"\\"},
      {"shift_jis NEC special character", 932, "\x87\x40", u"\u2460"},
      {"euc-jp", 20932, "\xC6\xFC\xCB\xDC", u"日本"},
      {"euc-kr superset", 949, "\xF9\xDB\xCF\xD0\xE5\xDE", u"韓國語"},
      {"euc-kr superset beyond euc-kr", 949, "\x81\x41", u"\uAC02"},
      {"euc-kr", 51949, "\xB0\xA1", u"\uAC00", wine_has_no_51949},
      {"thai", 874, "\xA1", u"\u0E01"},
      {"windows-1250", 1250, "\x8A", u"\u0160"},
      {"windows-1251", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"Привет"},
      {"windows-1252", 1252,
       "caf\xE9 \x80"
       "5",
       u"café €5"},
      {"windows-1253", 1253, "\xC1", u"\u0391"},
      {"windows-1254", 1254, "\xF0", u"\u011F"},
      {"windows-1255", 1255, "\xF9", u"\u05E9"},
      {"windows-1256", 1256, "\xC7", u"\u0627"},
      {"windows-1257", 1257, "\xE0", u"\u0105"},
      {"windows-1258", 1258, "\xC3", u"\u0102"},
      {"iso-8859-1", 28591, "\xE9\x80", u"\u00E9\u0080"},
      {"iso-8859-2", 28592, "\xEC\xE1", u"ěá"},
      {"iso-8859-5", 28595, "\xBF\xE0\xD8\xD2\xD5\xE2", u"Привет"},
      {"iso-8859-7", 28597, "\xC1", u"\u0391"},
      {"iso-8859-9", 28599, "\xF0", u"\u011F"},
      {"iso-8859-13", 28603, "\xE0", u"\u0105"},
      {"iso-8859-15", 28605, "\xA4", u"\u20AC"},
  });
}

// The last value of a row is the expected used-default flag. For UTF-8 it is std::nullopt, so no
// flag pointer is passed at all, because UTF-8 refuses one (see
// ReportBadArgumentsAndSmallBuffers).
TEST(NamedCodePages, EncodeFromUtf16) {
  expect_encodes({
      {"gbk double-byte", CP_GBK, u"a价格", "a\xBC\xDB\xB8\xF1", false},
      {"gbk euro sign is 0x80", CP_GBK, u"\u20AC", "\x80", false},
      {"gb18030 double-byte", CP_GB18030, u"价格", "\xBC\xDB\xB8\xF1", false, wine_has_no_gb18030},
      {"gb18030 holds emoji", CP_GB18030, u"\U0001F600", "\x94\x39\xFC\x36", false,
       wine_has_no_gb18030},
      {"gb18030 holds extension B", CP_GB18030, u"\U00020000", "\x95\x32\x82\x36", false,
       wine_has_no_gb18030},
      {"utf-8", CP_UTF8, u"\u4E0B\U0001F600", "\xE4\xB8\x8B\xF0\x9F\x98\x80", std::nullopt},
      {"utf-8 unpaired surrogate is U+FFFD", CP_UTF8,
       u"a\xD83D"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       std::nullopt},
      {"big5", 950, u"繁體中文", "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5", false},
      {"shift_jis", 932, u"日本語ｱ", "\x93\xFA\x96\x7B\x8C\xEA\xB1", false},
      {"euc-kr superset", 949, u"韓國語\uAC02", "\xF9\xDB\xCF\xD0\xE5\xDE\x81\x41", false},
      {"windows-1251", 1251, u"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2", false},
      {"windows-1252", 1252, u"café €", "caf\xE9 \x80", false},
      {"windows-1252 cannot hold Chinese", 1252, u"a中", "a?", true},
      {"iso-8859-15", 28605, u"\u20AC", "\xA4", false},
  });
}

// The text mixes characters beyond the BMP with characters inside it. Going through GB18030 and
// back must give back the same UTF-16 units. Under Wine the test returns early instead of failing.
TEST(NamedCodePages, Gb18030RoundTripsCharactersOutsideGbk) {
  if (skipped_under_wine("round trip", wine_has_no_gb18030)) return;
  const std::u16string wide = u"\U0001F3B5\u3400\U0002A6D6\u9FA6\u20AC\u00E9\u554A";
  EXPECT_EQ(to_wide(CP_GB18030, to_narrow(CP_GB18030, wide)), wide);
}

// With a length of -1 the source runs up to its terminating NUL, and that NUL is converted and
// counted. The three bytes decode to two units plus the terminator, which gives 3. Encoding those
// two units gives two bytes, then one byte, then the terminator, which gives 4.
TEST(NamedCodePages, MinusOneLengthConvertsAndCountsTheTerminator) {
  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(MultiByteToWideChar(CP_GBK, 0,
                                "\xB0\xA1"
                                "a",
                                -1, nullptr, 0),
            3);
  // ASSERT so that the buffer checks below run only when the writing call succeeded.
  ASSERT_EQ(MultiByteToWideChar(CP_GBK, 0,
                                "\xB0\xA1"
                                "a",
                                -1, wide, 3),
            3);
  // The fourth unit is still 'x', so nothing is written past the three units the call was given
  // room for.
  EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"\u554Aa\0x", 4));

  char narrow[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, u"\u554Aa", -1, nullptr, 0, nullptr, nullptr), 4);
  ASSERT_EQ(WideCharToMultiByte(CP_GBK, 0, u"\u554Aa", -1, narrow, 4, nullptr, nullptr), 4);
  // In the same way the fifth byte stays 'x': the call writes exactly the four bytes it counted.
  EXPECT_EQ(std::string(narrow, 5), std::string("\xB0\xA1"
                                                "a\0x",
                                                5));
}

// The result of one call together with the last-error it leaves.
struct CallOutcome {
  int result;
  DWORD error;
};

// The last error is cleared before the call, so any code found afterwards was set by this call and
// not left over from an earlier one. The call runs as soon as outcome_of is called, which here is
// while a row is being built.
template <typename Call>
CallOutcome outcome_of(Call call) {
  SetLastError(ERROR_SUCCESS);
  const int result = call();
  return {result, GetLastError()};
}

// A number that both platforms must reject as a code page: it is refused as an invalid parameter,
// reported as invalid, and gives a prefix length of 0.
constexpr UINT no_such_code_page = 12345;

// The calls run while the rows array is being initialised, one row after another, and each keeps
// its own last error. The loop below only compares. Every row expects a result of 0.
TEST(NamedCodePages, ReportBadArgumentsAndSmallBuffers) {
  // Two units and two bytes are just small enough for the too-small rows: three ASCII bytes need
  // three units, and one GBK double-byte character needs two bytes.
  char16_t wide[2];
  char narrow[2];
  BOOL used_default = FALSE;
  const struct {
    const char* name;
    CallOutcome outcome;
    DWORD error;
    const char* wine_differs = nullptr;
  } rows[] = {
      {"unknown code page to wide",
       outcome_of([&] { return MultiByteToWideChar(no_such_code_page, 0, "a", 1, wide, 2); }),
       ERROR_INVALID_PARAMETER},
      {"unknown code page to narrow", outcome_of([&] {
         return WideCharToMultiByte(no_such_code_page, 0, u"a", 1, narrow, 2, nullptr, nullptr);
       }),
       ERROR_INVALID_PARAMETER},
      {"zero source length",
       outcome_of([&] { return MultiByteToWideChar(CP_GBK, 0, "a", 0, wide, 2); }),
       ERROR_INVALID_PARAMETER},
      {"null source",
       outcome_of([&] { return MultiByteToWideChar(CP_GBK, 0, nullptr, 1, wide, 2); }),
       ERROR_INVALID_PARAMETER},
      {"null target with a size",
       outcome_of([&] { return MultiByteToWideChar(CP_GBK, 0, "a", 1, nullptr, 2); }),
       ERROR_INVALID_PARAMETER},
      {"utf-8 given a default character", outcome_of([&] {
         // "a" needs no default character, yet Windows still refuses the call, because UTF-8 is
         // given one at all.
         return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 2, "#", nullptr);
       }),
       ERROR_INVALID_PARAMETER, wine_takes_a_default_for_utf8},
      {"utf-8 asked whether the default character was used", outcome_of([&] {
         return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 2, nullptr, &used_default);
       }),
       ERROR_INVALID_PARAMETER, wine_takes_a_default_for_utf8},
      {"wide buffer too small",
       outcome_of([&] { return MultiByteToWideChar(CP_GBK, 0, "abc", 3, wide, 2); }),
       ERROR_INSUFFICIENT_BUFFER},
      {"narrow buffer too small", outcome_of([&] {
         return WideCharToMultiByte(CP_GBK, 0, u"\u554A", 1, narrow, 1, nullptr, nullptr);
       }),
       ERROR_INSUFFICIENT_BUFFER},
      {"no room for the default character", outcome_of([&] {
         // "ab" already fills both bytes, so the default character that stands in for U+AC00 has
         // no room. The whole call fails instead of returning a shortened result.
         return WideCharToMultiByte(CP_GBK, 0, u"ab\uAC00", 3, narrow, 2, nullptr, nullptr);
       }),
       ERROR_INSUFFICIENT_BUFFER},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (skipped_under_wine(row.name, row.wine_differs)) continue;
    EXPECT_EQ(row.outcome.result, 0);
    EXPECT_EQ(row.outcome.error, row.error);
  }
}

// Only the pages listed here must be valid. GB18030 and 51949 are checked on their own so that
// Wine can skip each of them alone.
TEST(NamedCodePages, AreValidAndOthersAreNot) {
  for (const UINT code_page :
       {CP_GBK, CP_UTF8, UINT{932}, UINT{949}, UINT{950}, UINT{20932}, UINT{874}, UINT{1250},
        UINT{1252}, UINT{1258}, UINT{28591}, UINT{28605}}) {
    SCOPED_TRACE(code_page);
    EXPECT_TRUE(is_valid_code_page(code_page));
  }
  if (!skipped_under_wine("gb18030 is valid", wine_has_no_gb18030)) {
    EXPECT_TRUE(is_valid_code_page(CP_GB18030));
  }
  if (!skipped_under_wine("euc-kr is valid", wine_has_no_51949)) {
    EXPECT_TRUE(is_valid_code_page(51949));
  }
  EXPECT_FALSE(is_valid_code_page(no_such_code_page));
}

// The expected value is the number of bytes that produced the first `units` UTF-16 units. One
// four-byte GB18030 character gives two units, so units 2 gives 4. In UTF-8, a three-byte and a
// four-byte character make three units from 7 bytes. Asking for more units than the text holds
// gives the whole length, and an unknown code page gives 0.
TEST(NarrowLengthOfWidePrefix, CountsTheBytesThatMadeTheUnits) {
  expect_prefix_lengths({
      {"ascii", CP_GBK, "abcdef", 3, 3},
      {"double-byte characters", CP_GBK, "\xB0\xA1\xB0\xA1x", 2, 4},
      {"four-byte character is two units", CP_GB18030, "\x95\x32\x82\x36z", 2, 4,
       wine_has_no_gb18030},
      {"utf-8", CP_UTF8, "\xE4\xB8\xAD\xF0\x9F\x98\x80z", 3, 7},
      {"big5", 950, "\xC1\x63\xC5\xE9z", 1, 2},
      {"more units than the text gives", CP_GBK, "ab", 5, 2},
      {"no units", CP_GBK, "ab", 0, 0},
      {"unknown code page", no_such_code_page, "ab", 1, 0},
  });
}

}  // namespace
