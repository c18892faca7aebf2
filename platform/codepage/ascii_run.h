#pragma once
// Long runs of ASCII in UTF-16 text that is otherwise converted: ASCII stands for itself in
// UTF-16 and the system code page, so such runs (markup, scripts) can be copied across
// without a trip through the converter. Shorter runs are left with their neighbours, as each
// call of the converter costs more than it saves on a few units.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

inline constexpr std::size_t long_ascii_run_length = 64;

// The first run of at least long_ascii_run_length ASCII units before the first zero unit of
// `units`, as offsets [start, end); both are the offset of that zero unit (or the size) when
// there is none. One pass finds both the run and the end of the text.
inline std::pair<std::size_t, std::size_t> long_ascii_run(std::u16string_view units) {
  // Four units at a time while none is zero and no run is about to reach its length.
  constexpr std::size_t word_units = 4;
  constexpr std::uint64_t lowest_bits = 0x0001000100010001u;
  constexpr std::uint64_t highest_bits = 0x8000800080008000u;
  constexpr std::uint64_t non_ascii_bits = 0xFF80FF80FF80FF80u;
  std::size_t start = 0;
  std::size_t at = 0;
  for (; units.size() - at >= word_units; at += word_units) {
    std::uint64_t word;
    std::memcpy(&word, units.data() + at, sizeof word);
    if (((word - lowest_bits) & ~word & highest_bits) != 0) break;  // a zero unit
    // A run starts after the word's last unit of 0x80 or above, if it has one.
    if (const std::uint64_t non_ascii = word & non_ascii_bits; non_ascii != 0) {
      const int last_lane = std::endian::native == std::endian::little
                                ? (63 - std::countl_zero(non_ascii)) / 16
                                : 3 - std::countr_zero(non_ascii) / 16;
      start = at + static_cast<std::size_t>(last_lane) + 1;
    }
    if (at + word_units - start >= long_ascii_run_length) break;
  }
  for (; at < units.size() && units[at] != 0; ++at) {
    if (units[at] >= 0x80) {
      start = at + 1;
    } else if (at + 1 - start == long_ascii_run_length) {
      std::size_t end = at + 1;
      while (end < units.size() && units[end] != 0 && units[end] < 0x80) ++end;
      return {start, end};
    }
  }
  return {at, at};
}
