#include "platform/codepage/code_page_text.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// Code pages in which a byte below 0x80 is that ASCII character wherever no multibyte
// sequence is under way, and which keep no shift state: the program's own text and the pages
// it reads. Their runs of ASCII are copied rather than converted, which spares a page that is
// mostly markup nearly all of the conversion.
bool is_ascii_compatible(UINT code_page) {
  return (code_page == CP_GBK || code_page == CP_GB18030 || code_page == CP_UTF8) &&
         is_valid_code_page(code_page);
}

template <typename Unit>
bool is_ascii(Unit unit) {
  return static_cast<std::make_unsigned_t<Unit>>(unit) < 0x80;
}

// Where the run of units below 0x80 that starts at `from` ends, looked at a word at a time.
template <typename Unit>
std::size_t end_of_ascii(std::basic_string_view<Unit> text, std::size_t from) {
  constexpr std::size_t units_per_word = sizeof(std::uint64_t) / sizeof(Unit);
  constexpr std::uint64_t high_bits =
      sizeof(Unit) == 1 ? 0x8080808080808080u : 0xFF80FF80FF80FF80u;
  std::size_t at = from;
  for (; at + units_per_word <= text.size(); at += units_per_word) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & high_bits) != 0) break;
  }
  while (at < text.size() && is_ascii(text[at])) ++at;
  return at;
}

// A byte is free ASCII when it and the three bytes before it (those the text has) are below
// 0x80. No sequence (a double-byte pair, a GB18030 four-byte sequence, UTF-8) is longer than
// four bytes or starts with a byte below 0x80, so whatever started before those three bytes
// was complete, or found ill-formed, before the conversion reached a free byte: a piece that
// ends there converts as it would within the whole, and is never cut short in a way the
// converter would read as truncated. The first free byte at `from` or after; the text's size
// when there is none.
std::size_t next_free_ascii(std::string_view narrow, std::size_t from) {
  std::size_t ascii_run = 0;  // bytes below 0x80 that end right before `at`
  while (ascii_run < 3 && ascii_run < from && is_ascii(narrow[from - 1 - ascii_run])) ++ascii_run;
  for (std::size_t at = from; at < narrow.size(); ++at) {
    ascii_run = is_ascii(narrow[at]) ? ascii_run + 1 : 0;
    if (ascii_run > 3 || ascii_run == at + 1) return at;
  }
  return narrow.size();
}

// Runs of ASCII shorter than this stay with the conversion around them: a conversion call
// for each short piece would cost more than it spares.
constexpr std::size_t shortest_copied_run = 32;

// The first unit at `from` or after that may begin a copied run of UTF-16: any unit below
// 0x80 is a character of its own there. The text's size when there is none.
std::size_t next_free_ascii(std::u16string_view wide, std::size_t from) {
  while (from < wide.size() && !is_ascii(wide[from])) ++from;
  return from;
}

// Calls `piece(text, ascii)` for the pieces of `text` in order: runs of free ASCII long
// enough to copy, and what lies between them. Stops and returns false when `piece` does.
template <typename Unit, typename Piece>
bool for_each_piece(std::basic_string_view<Unit> text, Piece&& piece) {
  const std::size_t size = text.size();
  for (std::size_t at = 0; at < size;) {
    std::size_t free = next_free_ascii(text, at);
    std::size_t end = free == size ? size : end_of_ascii(text, free);
    while (end - free < shortest_copied_run && end < size) {
      free = next_free_ascii(text, end);
      end = free == size ? size : end_of_ascii(text, free);
    }
    if (free > at && !piece(text.substr(at, free - at), false)) return false;
    if (free == size) break;
    if (!piece(text.substr(free, end - free), true)) return false;
    at = end;
  }
  return true;
}

// Copies a run of units below 0x80 to `out`, widened or narrowed, four units a step: a share
// page is mostly such runs, and a unit-by-unit loop would spend most of its conversion here.
static_assert(std::endian::native == std::endian::little, "units are spread and packed in place");

void copy_ascii_run(std::string_view run, char16_t* out) {
  std::size_t at = 0;
  for (; at + 4 <= run.size(); at += 4) {
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, run.data() + at, sizeof bytes);
    std::uint64_t units = bytes;  // one byte to each 16-bit unit
    units = (units | units << 16) & 0x0000FFFF0000FFFFu;
    units = (units | units << 8) & 0x00FF00FF00FF00FFu;
    std::memcpy(out + at, &units, sizeof units);
  }
  for (; at < run.size(); ++at) out[at] = static_cast<unsigned char>(run[at]);
}

void copy_ascii_run(std::u16string_view run, char* out) {
  std::size_t at = 0;
  for (; at + 4 <= run.size(); at += 4) {
    std::uint64_t units = 0;
    std::memcpy(&units, run.data() + at, sizeof units);
    units = (units | units >> 8) & 0x0000FFFF0000FFFFu;  // each unit's low byte, packed
    const auto bytes = static_cast<std::uint32_t>((units | units >> 16) & 0xFFFFFFFFu);
    std::memcpy(out + at, &bytes, sizeof bytes);
  }
  for (; at < run.size(); ++at) out[at] = static_cast<char>(run[at]);
}

// Converts `source` with `convert` (as MultiByteToWideChar or WideCharToMultiByte: a null
// `out` asks for the length), its long runs of free ASCII copied when `copy_ascii`: a first
// pass sizes the result, a second fills it, so that the result is allocated once at its size.
template <typename Result, typename Unit, typename ConvertPiece>
Result convert_text(std::basic_string_view<Unit> source, bool copy_ascii, ConvertPiece convert) {
  const auto for_each = [&](auto&& take) {
    return copy_ascii ? for_each_piece(source, take) : take(source, false);
  };
  std::size_t length = 0;
  const bool sized = for_each([&](std::basic_string_view<Unit> piece, bool ascii) {
    const int converted = ascii ? static_cast<int>(piece.size()) : convert(piece, nullptr, 0);
    length += static_cast<std::size_t>(converted);
    return converted > 0 && length <= INT_MAX;
  });
  if (!sized) return {};
  Result result(length, typename Result::value_type{});
  std::size_t at = 0;
  const bool filled = for_each([&](std::basic_string_view<Unit> piece, bool ascii) {
    if (ascii) {
      copy_ascii_run(piece, result.data() + at);
      at += piece.size();
      return true;
    }
    const int room = static_cast<int>(length - at);
    const int converted = convert(piece, result.data() + at, room);
    at += static_cast<std::size_t>(converted > 0 ? converted : 0);
    return converted > 0;
  });
  if (!filled || at != length) return {};
  return result;
}

}  // namespace

std::u16string decode_code_page(std::string_view narrow, UINT code_page) {
  if (narrow.empty() || narrow.size() > INT_MAX) return {};
  return convert_text<std::u16string>(
      narrow, is_ascii_compatible(code_page),
      [code_page](std::string_view piece, char16_t* out, int room) {
        return MultiByteToWideChar(code_page, 0, piece.data(), static_cast<int>(piece.size()), out,
                                   room);
      });
}

std::string encode_code_page(std::u16string_view wide, UINT code_page) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  return convert_text<std::string>(
      wide, is_ascii_compatible(code_page),
      [code_page](std::u16string_view piece, char* out, int room) {
        return WideCharToMultiByte(code_page, 0, piece.data(), static_cast<int>(piece.size()), out,
                                   room, nullptr, nullptr);
      });
}
