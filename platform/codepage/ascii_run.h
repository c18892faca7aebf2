#pragma once
// Long runs of ASCII in text that is otherwise converted: ASCII stands for itself in
// UTF-8, UTF-16 and the system code page, so such runs (markup, scripts) can be copied
// across without a trip through the converter. Shorter runs are left with their
// neighbours, as each call of the converter costs more than it saves on a few units.
#include <cstddef>
#include <span>
#include <utility>

inline constexpr std::size_t long_ascii_run_length = 64;

// The first run of at least long_ascii_run_length ASCII units, as offsets [start, end)
// into `units`; both are the size when there is none.
template <typename Unit>
std::pair<std::size_t, std::size_t> long_ascii_run(std::span<const Unit> units) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < units.size(); ++at) {
    if (units[at] >= 0x80) {
      start = at + 1;
    } else if (at + 1 - start == long_ascii_run_length) {
      std::size_t end = at + 1;
      while (end < units.size() && units[end] < 0x80) ++end;
      return {start, end};
    }
  }
  return {units.size(), units.size()};
}
