#include "regex/automation_text.h"

#include <algorithm>

#include "platform/base/large_pages.h"
#include "platform/codepage/ascii_run.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/utf16_units.h"
#include "text/text_code_page.h"

namespace {

// Texts are far below 2 GiB; longer ones would not fit the platform's int sizes.
int as_int(std::size_t length) {
  return static_cast<int>(length);
}

// Member names and most values are ASCII, which the code page maps one to one; they are
// copied across without a trip through the converter.
template <class Unit>
bool all_ascii(std::basic_string_view<Unit> units) {
  return std::all_of(units.begin(), units.end(),
                     [](Unit unit) { return static_cast<std::uint32_t>(unit) < 0x80; });
}

// Appends `units` converted to the code page, in pieces through a small buffer; a piece
// never ends between the two halves of a surrogate pair.
void append_converted(Text& text, std::u16string_view units) {
  constexpr std::size_t piece_units = 16384;
  char piece[piece_units * 4];
  while (!units.empty()) {
    std::size_t count = std::min(units.size(), piece_units);
    if (count < units.size() && is_high_surrogate(units[count - 1])) --count;
    const int written = WideCharToMultiByte(text_code_page(), 0, units.data(), as_int(count), piece,
                                            as_int(sizeof piece), nullptr, nullptr);
    text.append(piece, static_cast<std::size_t>(written));
    units.remove_prefix(count);
  }
}

// Appends `units`, all ASCII, narrowed through a small buffer.
void append_narrowed(Text& text, std::u16string_view units) {
  char piece[16384];
  while (!units.empty()) {
    const std::size_t count = std::min(units.size(), sizeof piece);
    std::copy_n(units.begin(), count, piece);
    text.append(piece, count);
    units.remove_prefix(count);
  }
}

}  // namespace

std::u16string to_automation_string(const Text& text) {
  if (all_ascii(std::string_view(text))) return std::u16string(text.begin(), text.end());
  // One pass into room for the longest form (a unit for every byte), then trimmed.
  std::u16string units(text.size(), u'\0');
  const int written = MultiByteToWideChar(text_code_page(), 0, text.data(), as_int(text.size()),
                                          units.data(), as_int(units.size()));
  units.resize(static_cast<std::size_t>(written));
  return units;
}

Text from_automation_string(std::u16string_view units) {
  // A Text never holds a zero byte, so the string ends at its first zero unit.
  if (all_ascii(units)) return Text(units.begin(), std::find(units.begin(), units.end(), u'\0'));
  // Room for the longest form (four bytes a unit) is taken once and filled only as far as
  // the text reaches. The units are taken a block at a time, so that they are still in the
  // processor's cache when converted after the look for runs and the end: long runs of
  // ASCII units are narrowed directly; what lies between is converted piece by piece into a
  // small buffer and each piece appended. A block never ends between the two halves of a
  // surrogate pair.
  constexpr std::size_t block_units = 16384;
  Text text;
  text.reserve(units.size() * 4);
  prefer_large_pages(text.data(), text.capacity());
  for (;;) {
    std::size_t block = std::min(units.size(), block_units);
    if (block < units.size() && is_high_surrogate(units[block - 1])) --block;
    const auto [run_start, run_end] = long_ascii_run(units.substr(0, block));
    append_converted(text, units.substr(0, run_start));
    append_narrowed(text, units.substr(run_start, run_end - run_start));
    if (run_end == units.size() || units[run_end] == u'\0') return text;
    units.remove_prefix(run_end);
  }
}

std::int32_t text_offset_of_units(const Text& text, std::size_t units) {
  const std::string_view bytes(text);
  if (all_ascii(bytes.substr(0, units))) return as_int(std::min(units, bytes.size()));
  return as_int(narrow_length_of_wide_prefix(text_code_page(), bytes, units));
}
