#include "platform/codepage/utf8_decoding.h"

#include <array>
#include <cstring>

namespace {

constexpr char16_t replacement = u'\uFFFD';

// The range the second byte of a sequence must lie in, by its first byte: narrower than
// 0x80..0xBF where a wider one would allow an overlong form, a surrogate or a code point past
// U+10FFFF.
struct SequenceShape {
  std::uint8_t length;  // 0: the byte starts no sequence
  std::uint8_t second_low;
  std::uint8_t second_high;
};

SequenceShape shape_of(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

bool is_continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// Whether the first byte of `rest` followed by continuation bytes up to the end of the
// input counts as a sequence cut off there, as iconv judges it: any byte that opens a
// sequence of two to six bytes in the original form of UTF-8, before the later bytes could
// show the sequence to be ill-formed.
bool opens_cut_off_sequence(std::span<const std::uint8_t> rest) {
  const std::uint8_t lead = rest[0];
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2
                             : (lead & 0xF0) == 0xE0      ? 3
                             : (lead & 0xF8) == 0xF0      ? 4
                             : (lead & 0xFC) == 0xF8      ? 5
                             : (lead & 0xFE) == 0xFC      ? 6
                                                          : 0;
  if (length == 0 || rest.size() >= length) return false;
  for (std::size_t at = 1; at < rest.size(); ++at) {
    if (!is_continuation(rest[at])) return false;
  }
  return true;
}

// Decodes through a small buffer that stays in the processor's cache and appends each full
// piece, so that the text is written once and never zero-filled.
class PieceWriter {
 public:
  explicit PieceWriter(std::u16string& decoded) : decoded_(decoded) {}
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;
  ~PieceWriter() { flush(); }

  // Room for at least `units` more units.
  char16_t* room(std::size_t units) {
    if (filled_ + units > piece_.size()) flush();
    return piece_.data() + filled_;
  }
  void advance(std::size_t units) { filled_ += units; }
  void put(char16_t unit) {
    *room(1) = unit;
    ++filled_;
  }

 private:
  void flush() {
    decoded_.append(piece_.data(), filled_);
    filled_ = 0;
  }

  std::u16string& decoded_;
  std::array<char16_t, 8192> piece_;
  std::size_t filled_ = 0;
};

// Widens the ASCII bytes at the start of `bytes`, eight at a time while whole words of them
// last; returns how many were widened.
std::size_t widen_ascii(std::span<const std::uint8_t> bytes, PieceWriter& out) {
  constexpr std::size_t word = 8;
  std::size_t at = 0;
  while (bytes.size() - at >= word) {
    std::uint64_t eight;
    std::memcpy(&eight, bytes.data() + at, word);
    if ((eight & 0x8080808080808080u) != 0) break;
    char16_t* units = out.room(word);
    for (std::size_t index = 0; index < word; ++index) units[index] = bytes[at + index];
    out.advance(word);
    at += word;
  }
  while (at < bytes.size() && bytes[at] < 0x80) out.put(bytes[at++]);
  return at;
}

// Decodes the sequence at the start of `rest`, whose first byte is 0x80 or above; returns
// how many bytes it took.
std::size_t decode_sequence(std::span<const std::uint8_t> rest, PieceWriter& out) {
  const std::uint8_t lead = rest[0];
  const SequenceShape shape = shape_of(lead);
  const bool complete = shape.length != 0 && rest.size() >= shape.length &&
                        rest[1] >= shape.second_low && rest[1] <= shape.second_high &&
                        (shape.length < 3 || is_continuation(rest[2])) &&
                        (shape.length < 4 || is_continuation(rest[3]));
  if (!complete) {
    out.put(replacement);
    return opens_cut_off_sequence(rest) ? rest.size() : 1;
  }
  std::uint32_t code_point = lead & (0x7F >> shape.length);
  for (std::size_t at = 1; at < shape.length; ++at)
    code_point = code_point << 6 | (rest[at] & 0x3F);
  if (code_point < 0x10000) {
    out.put(static_cast<char16_t>(code_point));
  } else {
    code_point -= 0x10000;
    char16_t* units = out.room(2);
    units[0] = static_cast<char16_t>(0xD800 + (code_point >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
    out.advance(2);
  }
  return shape.length;
}

}  // namespace

void append_utf8_as_utf16(std::span<const std::uint8_t> bytes, std::u16string& decoded) {
  PieceWriter out(decoded);
  while (!bytes.empty()) {
    bytes = bytes.subspan(widen_ascii(bytes, out));
    if (!bytes.empty()) bytes = bytes.subspan(decode_sequence(bytes, out));
  }
}
