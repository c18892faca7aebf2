#include "platform/codepage/utf8_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage/codepage.h"

namespace {

std::u16string decoded(const std::vector<std::uint8_t>& bytes) {
  std::u16string text;
  append_utf8_as_utf16(bytes, text);
  return text;
}

// The same bytes through the converter over iconv, whose replacement rules the hand-written
// decoding follows.
std::u16string decoded_by_iconv(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return {};
  const auto* narrow = reinterpret_cast<const char*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  std::u16string text(bytes.size(), u'\0');
  const int written =
      MultiByteToWideChar(CP_UTF8, 0, narrow, length, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

TEST(Utf8DecodingTest, DecodesEveryFormAndReplacesWhatIsIllFormed) {
  const struct {
    std::vector<std::uint8_t> bytes;
    std::u16string expected;
  } cases[] = {
      {{'a', 0x00, 'b'}, std::u16string(u"a\0b", 3)},
      {{0xC3, 0xA4, 0xE4, 0xB8, 0x8B, 0xF0, 0x9F, 0x8E, 0xB5}, u"\u00e4\u4e0b\U0001F3B5"},
      {{0xF4, 0x8F, 0xBF, 0xBF}, u"\U0010FFFF"},
      {{0xC0, 0xAF, 'x'}, u"\ufffd\ufffdx"},                    // overlong
      {{0xED, 0xA0, 0x80, 'x'}, u"\ufffd\ufffd\ufffdx"},        // a surrogate
      {{0xF4, 0x90, 0x80, 0x80}, u"\ufffd\ufffd\ufffd\ufffd"},  // past U+10FFFF
      {{0xE4, 0xB8, 'a'}, u"\ufffd\ufffda"},                    // cut off by a character
      {{'a', 0xE4, 0xB8}, u"a\ufffd"},                          // cut off by the end
      {{'a', 0xE0, 0x80}, u"a\ufffd"},              // the end comes before the fault shows
      {{0xFC, 0x80, 0x80, 0x80, 0x80}, u"\ufffd"},  // so for a lead of the old six-byte form
      {{0xFC, 0x80, 0x80, 0x80, 0x80, 0x80}, u"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(decoded(row.bytes), row.expected);
  }
}

// Every sequence of up to four bytes drawn from bytes at the edges of UTF-8's ranges decodes
// as the converter over iconv decodes it.
TEST(Utf8DecodingTest, AgreesWithTheConverterOverIconv) {
  const std::uint8_t edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0,
                                0xF1, 0xF4, 0xF5, 0xF7, 0xF8, 0xFC, 0xFE, 0xFF};
  std::vector<std::uint8_t> bytes;
  int disagreements = 0;
  const auto check = [&](auto& self, std::size_t length) -> void {
    if (bytes.size() == length) {
      if (decoded(bytes) != decoded_by_iconv(bytes) && ++disagreements <= 5) {
        ADD_FAILURE() << "bytes: " << testing::PrintToString(bytes);
      }
      return;
    }
    for (const std::uint8_t byte : edges) {
      bytes.push_back(byte);
      self(self, length);
      bytes.pop_back();
    }
  };
  for (std::size_t length = 1; length <= 4; ++length) check(check, length);
  EXPECT_EQ(disagreements, 0);
}

// Long texts cross the pieces the decoding writes through.
TEST(Utf8DecodingTest, LongTextsKeepEveryCharacter) {
  const std::string line =
      "\xE4\xB8\x8B"
      "abcdefghi";
  std::vector<std::uint8_t> bytes;
  std::u16string expected;
  for (int count = 0; count < 5000; ++count) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    expected += u"\u4e0babcdefghi";
  }
  EXPECT_EQ(decoded(bytes), expected);
}

// Received bytes keep every byte: what is not UTF-8 is read as ISO 8859-1.
TEST(Utf8DecodingTest, ReceivedBytesThatAreNotUtf8ReadAsLatin1) {
  const struct {
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"text/html; charset=gbk", u"text/html; charset=gbk"},
      {"\xE4\xB8\x8B \xF0\x9F\x8E\xB5", u"\u4e0b \U0001F3B5"},
      {"caf\xE9", u"caf\u00e9"},                // a Latin-1 byte
      {"\xC0\xAF", u"\u00c0\u00af"},          // overlong
      {"\xED\xA0\x80", u"\u00ed\u00a0\u0080"},  // a surrogate
      {"\xE4\xB8", u"\u00e4\u00b8"},          // cut off
  };
  for (const auto& row : cases) {
    EXPECT_EQ(utf16_from_received_bytes(row.bytes), row.expected);
  }
}

}  // namespace
