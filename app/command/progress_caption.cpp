#include "app/command/progress_caption.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint64_t mebibyte = 1024 * 1024;

// Whole per cent, rounded down so that 100% means the last byte is in; never above 100 when
// a server sends more than it announced.
std::string percentage(std::uint64_t received, std::uint64_t total) {
  const auto per_cent = static_cast<long double>(received) * 100 / total;
  const auto whole = std::min<std::uint64_t>(static_cast<std::uint64_t>(per_cent), 100);
  return std::to_string(whole) + "%";
}

// MiB rounded to the nearest tenth.
std::string mebibytes(std::uint64_t received) {
  const std::uint64_t tenths =
      (received / mebibyte) * 10 + ((received % mebibyte) * 10 + mebibyte / 2) / mebibyte;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MiB";
}

}  // namespace

Text progress_caption(std::uint64_t received, std::optional<std::uint64_t> total) {
  const std::string amount =
      total.value_or(0) > 0 ? percentage(received, *total) : mebibytes(received);
  return amount + " - " + window_caption;
}
