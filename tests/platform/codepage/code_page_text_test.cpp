// Whole texts converted piece by piece give what one conversion of the whole gives, wherever
// the runs of ASCII that are copied begin and end: next to double-byte pairs whose second byte
// is ASCII, inside GB18030 four-byte sequences, after stray lead bytes and ill-formed UTF-8.
#include "platform/codepage/code_page_text.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One conversion of the whole text, as the two calls are documented to be made.
std::u16string decode_at_once(std::string_view narrow, UINT code_page) {
  const int length = static_cast<int>(narrow.size());
  // The first call, with no buffer, returns the number of units needed. The explicit length makes
  // an embedded '\0' count as text and not as an end.
  const int needed = MultiByteToWideChar(code_page, 0, narrow.data(), length, nullptr, 0);
  // Zero or less means empty input or failure, and either gives an empty result, as the last test
  // expects of the pieced conversion too.
  if (needed <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  MultiByteToWideChar(code_page, 0, narrow.data(), length, wide.data(), needed);
  return wide;
}

std::string encode_at_once(std::u16string_view wide, UINT code_page) {
  const int length = static_cast<int>(wide.size());
  // Here too, sizing is done with a null buffer, and null default-character arguments leave
  // unmappable characters to the code page's own default.
  const int needed =
      WideCharToMultiByte(code_page, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), length, narrow.data(), needed, nullptr, nullptr);
  return narrow;
}

// Texts made of fragments drawn at random, the same every run.
template <typename Text>
std::vector<Text> texts_of(const std::vector<Text>& fragments) {
  // The fixed seed gives the same texts every run, so a failing text comes back each time.
  std::mt19937 random(20261213);
  std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
  std::uniform_int_distribution<int> count(1, 12);
  // Each fragment is tested alone first. Then 3000 texts of 1 to 12 fragments each join them in
  // random orders and at random places.
  std::vector<Text> texts = fragments;
  for (int i = 0; i < 3000; ++i) {
    Text text;
    for (int n = count(random); n > 0; --n) text += fragments[pick(random)];
    texts.push_back(text);
  }
  return texts;
}

TEST(CodePageText, DecodingByPiecesEqualsDecodingTheWhole) {
  const std::vector<std::string> fragments = {
      "a",        "ab",       "abc",           "0",           "12",
      "<div>",    std::string(1, '\0'),        "\x81",        "\xFE",
      "\x81\x40", "\x81\x7E", "\xB8\xE8",      "\x81\x30",    "\x81\x30\x81",
      "\x81\x30\x81\x30",     "\x95\x32\x82\x36",             "\x84\x31\xA4\x39",
      "\xE6\xAD\x8C",         "\xF0\x9F\x8E\xA4",             "\xC0\x80", "\xED\xA0\x80",
      "\xE6\xAD",  "\x80",    "\xFF",
      "<div class=\"play_name\">", std::string(40, 'x'), std::string(70, ' ')};
  const std::vector<std::string> texts = texts_of(fragments);
  // A code page the system lacks is reported as skipped and not failed, and the other code pages
  // still run.
  for (const UINT code_page : {CP_GBK, CP_GB18030, CP_UTF8}) {
    if (!is_valid_code_page(code_page)) {
      std::cout << "[  SKIPPED ] code page " << code_page << ": not on this system\n";
      continue;
    }
    for (const std::string& text : texts) {
      // ASSERT stops at the first text that differs, and the message gives its size, so a failure
      // stays brief.
      ASSERT_EQ(decode_code_page(text, code_page), decode_at_once(text, code_page))
          << "code page " << code_page << ", text of " << text.size() << " bytes";
    }
  }
}

TEST(CodePageText, EncodingByPiecesEqualsEncodingTheWhole) {
  // The fragments mix ASCII, CJK characters, a character beyond the BMP, single UTF-16 units
  // standing alone, and long ASCII runs.
  const std::vector<std::u16string> fragments = {
      u"a",     u"ab",     u"<p>",    std::u16string(1, u'\0'), u"\u6B4C", u"\u6B4C\u58F0",
      u"\u20AC", u"\u00E9", u"\uFFFD", u"\U0001F3A4",            std::u16string(1, u'\xD83C'),
      std::u16string(1, u'\xDFA4'),   u"\u3000",                 u"\uE000",
      u"<div class=\"play_name\">",  std::u16string(40, u'x'),   std::u16string(70, u' ')};
  const std::vector<std::u16string> texts = texts_of(fragments);
  for (const UINT code_page : {CP_GBK, CP_GB18030, CP_UTF8}) {
    if (!is_valid_code_page(code_page)) {
      std::cout << "[  SKIPPED ] code page " << code_page << ": not on this system\n";
      continue;
    }
    for (const std::u16string& text : texts) {
      ASSERT_EQ(encode_code_page(text, code_page), encode_at_once(text, code_page))
          << "code page " << code_page << ", text of " << text.size() << " units";
    }
  }
}

TEST(CodePageText, TheEmptyTextAndAnUnknownCodePageGiveNothing) {
  EXPECT_TRUE(decode_code_page("", CP_UTF8).empty());
  EXPECT_TRUE(encode_code_page(u"", CP_UTF8).empty());
  // 12345 serves as the unknown code page: both directions give an empty result and not the input
  // passed through.
  EXPECT_TRUE(decode_code_page("abc", 12345).empty());
  EXPECT_TRUE(encode_code_page(u"abc", 12345).empty());
}

}  // namespace
