// What only our stand-in over iconv does: how it replaces what it cannot convert, the system
// code page it stands in for, and its converters. What it shares with the system's own
// conversions is in named_code_pages_test.cpp.
#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/base/last_error.h"
#include "platform/codepage/iconv_handle.h"
#include "tests/platform/codepage/conversion_calls.h"

namespace {

TEST(MultiByteToWideChar, DecodesAndReplacesWhatItCannotDecode) {
  expect_decodes({
      {"undefined pair is one U+FFFD", CP_GBK,
       "A\xA1\x40"
       "B",
       u"A\uFFFDB"},
      {"stray lead keeps the next ascii byte", CP_GBK, "\x81\nB", u"\uFFFD\nB"},
      {"truncated lead at the end", CP_GBK, "A\xB0", u"A\uFFFD"},
      {"0xFF with a second byte", CP_GBK,
       "\xFF\x41"
       "c",
       u"\uFFFDc"},
      {"big5 undefined pair is one U+FFFD", 950, "a\xA3\xC0z", u"a\uFFFDz"},
      {"windows-1252 undefined byte", 1252, "a\x81z", u"a\uFFFDz"},
      {"system code page is gb18030", CP_ACP, "\x94\x39\xFC\x36", u"\U0001F600"},
      {"utf-8 truncated at the end", CP_UTF8, "a\xE4\xB8", u"a\uFFFD"},
  });
}

TEST(WideCharToMultiByte, EncodesAndReplacesWhatTheCodePageCannotHold) {
  expect_encodes({
      {"emoji is one question mark", CP_GBK, u"x\U0001F600y", "x?y", true},
      {"unpaired high surrogate", CP_GBK,
       u"a\xD800"
       "b",
       "a?b", true},
      {"unpaired low surrogate", CP_GB18030, u"a\xDC00", "a?", true},
      {"system code page holds extension B", CP_ACP, u"\U00020000", "\x95\x32\x82\x36", false},
  });
}

TEST(WideCharToMultiByte, UsesTheCallersDefaultCharacter) {
  EXPECT_EQ(to_narrow(CP_GBK, u"a\U0001F600", nullptr, "#"), "a#");
}

TEST(CodePage, SystemCodePageRoundTripsCharactersOutsideGbk) {
  const std::u16string wide = u"\U0001F3B5\u3400\U0002A6D6\u9FA6\u20AC\u00E9\u554A";
  EXPECT_EQ(to_wide(CP_ACP, to_narrow(CP_ACP, wide)), wide);
}

// Longer than the converter's scratch space, with replacements spread through it, so that
// counting and writing cross many internal refills.
TEST(CodePage, SizeAskedIsSizeWrittenForLongInput) {
  std::string narrow;
  std::u16string expected;
  for (int i = 0; i < 5000; ++i) {
    narrow +=
        "\xB0\xA1"
        "a\xA1\x40";
    expected += u"\u554Aa\uFFFD";
  }
  const std::u16string wide = to_wide(CP_GBK, narrow);
  EXPECT_EQ(wide, expected);
  std::u16string with_emoji = wide;
  for (int i = 0; i < 3000; ++i) with_emoji += u"\U0001F600";
  EXPECT_EQ(to_narrow(CP_GBK, with_emoji).size(), 5000u * 4 + 3000);
}

TEST(CodePage, NoRoomForTheReplacementOfAnUnpairedSurrogate) {
  char narrow[2];
  EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, u"ab\xD800", 3, narrow, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// The system code page is a stand-in for a code page, not one.
TEST(CodePage, SystemCodePageIsNotACodePage) {
  EXPECT_FALSE(is_valid_code_page(CP_ACP));
}

// An offset in the decoded text leads back to the bytes it came from, also past bytes that
// were replaced (one byte, or a pair, for one U+FFFD).
TEST(NarrowLengthOfWidePrefix, CountsTheBytesThatWereReplaced) {
  expect_prefix_lengths({
      {"stray byte replaced alone", CP_GB18030, "\xAD<abc", 2, 2},
      {"undefined pair replaced at once", CP_GBK, "\xA2\xA0z", 1, 2},
      {"no half of a surrogate pair", CP_GB18030, "\x95\x32\x82\x36z", 1, 0},
      {"utf-8 invalid byte", CP_UTF8, "\xE4\xB8\xAD\xFFz", 2, 4},
  });
}

// Each thread has its own converters; conversions on two threads do not disturb each other.
TEST(CodePage, ConvertsOnSeveralThreads) {
  const auto work = [](UINT code_page, std::u16string wide, bool& ok) {
    ok = true;
    for (int i = 0; i < 2000 && ok; ++i)
      ok = to_wide(code_page, to_narrow(code_page, wide)) == wide;
  };
  bool first_ok = false;
  bool second_ok = false;
  std::thread first(work, CP_GB18030, std::u16string(u"\U0001F600\u554Aabc"), std::ref(first_ok));
  std::thread second(work, CP_GBK, std::u16string(u"\u554A\u20ACxyz"), std::ref(second_ok));
  first.join();
  second.join();
  EXPECT_TRUE(first_ok);
  EXPECT_TRUE(second_ok);
}

// Converters are opened once per thread and code page, however many calls follow, and closed
// when the thread ends.
TEST(CodePage, OpensConvertersOncePerThreadAndClosesThem) {
  const int before = IconvHandle::open_count();
  int during = 0;
  std::thread worker([&] {
    for (int i = 0; i < 500; ++i) {
      for (UINT code_page : {CP_GBK, CP_GB18030, CP_ACP, CP_UTF8}) {
        to_narrow(code_page, to_wide(code_page, "abc"));
      }
    }
    during = IconvHandle::open_count();
  });
  worker.join();
  EXPECT_EQ(during, before + 6);  // three charsets, two directions
  EXPECT_EQ(IconvHandle::open_count(), before);
}

}  // namespace
