/*
 * Asks Linux to back the 2 MiB-aligned part of a buffer with huge pages; elsewhere it does
 * nothing.
 */
#include "platform/base/large_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void prefer_large_pages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t large_page = 2 * 1024 * 1024;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // Start 0x201000 with size 6 MiB gives first 0x400000 and last 0x800000, so two whole pages are
  // advised.
  const std::uintptr_t first = (start + large_page - 1) & ~(large_page - 1);
  const std::uintptr_t last = (start + size) & ~(large_page - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}
