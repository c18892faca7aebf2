#include "platform/codepage/utf8_decoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char16_t replacement = u'\uFFFD';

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

// The range the second byte of a sequence must lie in, by its first byte: narrower than
// 0x80..0xBF where a wider one would allow an overlong form, a surrogate or a code point past
// U+10FFFF.
struct SequenceShape {
  std::size_t length;  // 0: the byte starts no sequence
  std::uint8_t second_low;
  std::uint8_t second_high;
};

SequenceShape shape_of(std::uint8_t lead) {
  if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED) return {3, 0x80, 0xBF};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// The character of the well-formed three-byte sequence at `at` (U+0800 to U+FFFF, no
// surrogate), or 0 when no such sequence stands there.
char16_t three_byte_character(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (bytes.size() - at < 3 || (bytes[at] & 0xF0) != 0xE0 || !is_continuation(bytes[at + 1]) ||
      !is_continuation(bytes[at + 2])) {
    return 0;
  }
  const auto code_point = static_cast<char16_t>(
      (bytes[at] & 0x0F) << 12 | (bytes[at + 1] & 0x3F) << 6 | (bytes[at + 2] & 0x3F));
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  return code_point >= 0x800 && !surrogate ? code_point : 0;
}

// The length of the well-formed sequence at `at`, whose first byte is 0x80 or above; 0 when
// the bytes there are not one.
std::size_t well_formed_length(std::span<const std::uint8_t> bytes, std::size_t at) {
  const SequenceShape shape = shape_of(bytes[at]);
  const bool well_formed =
      shape.length != 0 && bytes.size() - at >= shape.length &&
      bytes[at + 1] >= shape.second_low && bytes[at + 1] <= shape.second_high &&
      (shape.length < 3 || is_continuation(bytes[at + 2])) &&
      (shape.length < 4 || is_continuation(bytes[at + 3]));
  return well_formed ? shape.length : 0;
}

// Writes the character of the well-formed sequence of `length` bytes at `at` (one or two
// units) and advances `out` past it.
void write_character(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length,
                     char16_t*& out) {
  std::uint32_t code_point = bytes[at] & (0x7F >> length);
  for (std::size_t next = 1; next < length; ++next) {
    code_point = code_point << 6 | (bytes[at + next] & 0x3F);
  }
  if (code_point < 0x10000) {
    *out++ = static_cast<char16_t>(code_point);
  } else {
    code_point -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (code_point >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
  }
}

// Decodes the sequence at `at`, whose first byte is 0x80 or above, into `out`; returns how
// many bytes it took and advances `out` past the units written (one or two).
std::size_t decode_sequence(std::span<const std::uint8_t> bytes, std::size_t at, char16_t*& out) {
  const std::size_t length = well_formed_length(bytes, at);
  if (length == 0) {
    *out++ = replacement;
    return opens_cut_off_sequence(bytes.subspan(at)) ? bytes.size() - at : 1;
  }
  write_character(bytes, at, length, out);
  return length;
}

}  // namespace

void append_utf8_as_utf16(std::span<const std::uint8_t> bytes, std::u16string& decoded) {
  // The input is decoded a block at a time into a small buffer that stays in the processor's
  // cache, and each block's units are appended: the text is written once, never zero-filled.
  // A sequence gives at most one unit per byte, so a block's units fit the buffer even when
  // its last sequence runs past the block's end.
  constexpr std::size_t block_bytes = 8192;
  constexpr std::size_t word = 8;
  std::array<char16_t, block_bytes + 4> piece;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t block_end = std::min(bytes.size(), at + block_bytes);
    char16_t* out = piece.data();
    while (at < block_end) {
      // ASCII eight bytes at a time while whole words of it last.
      std::uint64_t eight = 0;
      if (block_end - at >= word) std::memcpy(&eight, bytes.data() + at, word);
      if (block_end - at >= word && (eight & 0x8080808080808080u) == 0) {
        for (std::size_t index = 0; index < word; ++index) out[index] = bytes[at + index];
        out += word;
        at += word;
      } else if (bytes[at] < 0x80) {
        *out++ = bytes[at++];
      } else if (const char16_t unit = three_byte_character(bytes, at); unit != 0) {
        // Chinese text is three-byte sequences.
        *out++ = unit;
        at += 3;
      } else {
        at += decode_sequence(bytes, at, out);
      }
    }
    decoded.append(piece.data(), static_cast<std::size_t>(out - piece.data()));
  }
}

std::u16string utf16_from_received_bytes(std::string_view received) {
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(received.data()), received.size());
  // A byte gives at most one unit.
  std::u16string decoded(bytes.size(), u'\0');
  char16_t* out = decoded.data();
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = bytes[at] < 0x80 ? 0 : well_formed_length(bytes, at);
    if (length == 0) {
      *out++ = bytes[at++];
    } else {
      write_character(bytes, at, length, out);
      at += length;
    }
  }
  decoded.resize(static_cast<std::size_t>(out - decoded.data()));
  return decoded;
}
