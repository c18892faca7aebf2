/*
 * Builds the texts shown when a download ends, from literals passed through gbk_literal and paths
 * converted from UTF-8. Failure messages pair a first line naming what failed with a second from
 * transfer_words, which turns each FailureReason kind into a short phrase, using the reason's
 * status, time limit or byte count where the kind carries one.
 */
#include "app/command/messages.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "app/command/disk/system_error_words.h"
#include "text/literal.h"
#include "text/text_encoding.h"
#include "text/text_ops.h"

Text two_lines(const Text& first, const Text& second) {
  return join_text(first, "\n", second);
}

Text one_line(Text message) {
  std::ranges::replace(message, '\n', ' ');
  return message;
}

Text saved_message(const Text& title, bool outside_run_directory, const std::string& song_path,
                   const std::string& kept_name) {
  const Text saved = join_text(title, gbk_literal(u8"下载成功"));
  // A song outside the run directory shows its full path, which already ends in any kept name, so
  // that line takes the place of "已保存为".
  if (outside_run_directory) {
    return two_lines(saved, join_text(gbk_literal(u8"已保存到："), utf8_to_text(song_path)));
  }
  if (!kept_name.empty()) {
    return two_lines(saved, join_text(gbk_literal(u8"已保存为："), utf8_to_text(kept_name)));
  }
  return saved;
}

namespace {

// Seconds as whole numbers where they are whole, else to a tenth: "60", "1.5".
std::string seconds(std::int64_t milliseconds) {
  // Rounds to the nearest tenth, halves up: 1449 ms gives 14 tenths, "1.4"; 1450 gives "1.5";
  // 60000 gives 600 tenths, "60".
  const std::int64_t tenths = (milliseconds + 50) / 100;
  const std::string whole = std::to_string(tenths / 10);
  return tenths % 10 == 0 ? whole : whole + "." + std::to_string(tenths % 10);
}

// "1 KiB" for whole KiB, else the bytes: "500 字节".
Text amount(std::int64_t bytes) {
  // 2048 bytes give "2 KiB"; 1500 and 0 give the byte count, since 0 is kept out of the KiB form.
  if (bytes > 0 && bytes % 1024 == 0) return Text(std::to_string(bytes / 1024) + " KiB");
  return join_text(Text(std::to_string(bytes) + " "), gbk_literal(u8"字节"));
}

// Why a transfer or a write failed, in a few plain words.
Text transfer_words(const FailureReason& reason) {
  switch (reason.kind) {
    case FailureKind::invalid_address:
      return gbk_literal(u8"地址无效");
    case FailureKind::name_not_resolved:
      return gbk_literal(u8"无法解析服务器地址");
    case FailureKind::cannot_connect:
      return gbk_literal(u8"无法连接服务器");
    case FailureKind::certificate_untrusted:
      return gbk_literal(u8"证书不可信");
    case FailureKind::secure_channel_failed:
      return gbk_literal(u8"安全连接失败");
    case FailureKind::server_timeout:
      return gbk_literal(u8"服务器没有应答");
    case FailureKind::bad_response:
      return gbk_literal(u8"服务器的应答无法识别");
    case FailureKind::redirect_failed:
      return gbk_literal(u8"重定向失败");
    case FailureKind::http_status:
      return join_text(gbk_literal(u8"服务器返回 "), Text(std::to_string(reason.http_status)));
    case FailureKind::stalled:
      return join_text(Text(seconds(reason.limit_ms)), gbk_literal(u8" 秒没有收到数据"));
    case FailureKind::trickle:
      return join_text(Text(seconds(reason.limit_ms)), gbk_literal(u8" 秒内收到不足 "),
                       amount(reason.limit_bytes));
    case FailureKind::connection_broken:
      return gbk_literal(u8"连接中断");
    case FailureKind::cut_short:
      return gbk_literal(u8"连接中断，数据不完整");
    case FailureKind::stopped:
      return gbk_literal(u8"下载已停止");
    case FailureKind::empty_body:
      return gbk_literal(u8"服务器没有发送歌曲");
    case FailureKind::not_a_song:
      return gbk_literal(u8"服务器发来的是网页，不是歌曲。");
    case FailureKind::write_failed:
      // Without a system error code, a failed write falls through to the unknown-error words, as
      // do none and other.
      if (reason.system_error != 0) return system_error_words(reason.system_error);
      break;
    case FailureKind::none:
    case FailureKind::other:
      break;
  }
  return gbk_literal(u8"未知错误");
}

}  // namespace

Text page_failure_message(const std::optional<WebAccessFailure>& failure, long http_status) {
  const Text rejected = gbk_literal(u8"分享链接不正确，或者作品已删除。");
  if (!failure) {
    // The page was fetched and answered below 400 but held no work, so only the first line is
    // given.
    if (http_status < 400) return rejected;
    return two_lines(
        rejected, transfer_words({.kind = FailureKind::http_status, .http_status = http_status}));
  }
  Text status = status_message(failure->stage);
  // The stage's message stands alone when no reason was recorded; otherwise the reason follows in
  // full-width brackets.
  if (failure->reason.kind != FailureKind::none) {
    status = join_text(std::move(status), gbk_literal(u8"（"), transfer_words(failure->reason),
                       gbk_literal(u8"）"));
  }
  return two_lines(rejected, status);
}

Text media_failure_message(const FailureReason& reason) {
  // A failed write names the file it could not write; every other kind is reported as a failed
  // download.
  if (reason.kind == FailureKind::write_failed) {
    return two_lines(join_text(gbk_literal(u8"歌曲保存失败："), utf8_to_text(reason.path)),
                     transfer_words(reason));
  }
  return two_lines(gbk_literal(u8"歌曲下载失败。"), transfer_words(reason));
}
