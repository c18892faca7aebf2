#include "app/command/transfer/progress_caption.h"

#include <algorithm>
#include <string>

#include "text/literal.h"
#include "text/text_ops.h"

namespace {

constexpr std::uint64_t mebibyte = 1024 * 1024;
constexpr auto shortest_update_gap = std::chrono::milliseconds(100);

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

Text batch_caption(int ended, int all, double fraction) {
  const int per_cent = std::clamp(static_cast<int>(fraction * 100), 0, 100);
  return join_text(Text(std::to_string(ended) + "/" + std::to_string(all)), gbk_literal(u8" · "),
                   Text(std::to_string(per_cent) + "% - " + window_caption));
}

CaptionProgress::Step CaptionProgress::report(std::int64_t received, std::int64_t total,
                                              bool window_open) {
  if (!window_open) return {.go_on = false, .caption = std::nullopt};
  // Before the first byte the response's length may not be known yet.
  if (received == 0) return {};
  const auto now = std::chrono::steady_clock::now();
  if (now - last_shown_ < shortest_update_gap) return {};
  last_shown_ = now;
  const std::optional<std::uint64_t> known_total =
      total >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(total)) : std::nullopt;
  return {.go_on = true,
          .caption = progress_caption(static_cast<std::uint64_t>(received), known_total)};
}
