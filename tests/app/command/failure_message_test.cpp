// What the user reads when a download fails: every kind of failure with its words, the
// page's numbered messages kept as they are, its error status, and a failed write with the
// system's words.
#include "app/command/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "text/literal.h"

namespace {

// First line of every page failure message; each case adds a second line after a newline when
// there is more to say.
const std::u8string rejected = u8"分享链接不正确，或者作品已删除。";

// Status 0, 200 or 302 gives the first line alone, while 400, 404 and 500 add the status. A failed
// stage adds its number (701, 711, 712 or 713), its words and the reason in parentheses; the
// url_cracking case, with an empty reason, has no parentheses. A failed stage replaces the status,
// as the reading case with 404 shows.
TEST(FailureMessage, APageThatCouldNotBeFetchedGivesTheStageOrTheStatusAndWhy) {
  struct Case {
    std::optional<WebAccessFailure> failure;
    std::u8string message;
    // Zero stands for no status at all.
    long http_status = 0;
  };
  const Case cases[] = {
      {std::nullopt, rejected},
      {std::nullopt, rejected, 200},
      {std::nullopt, rejected, 302},
      {std::nullopt, rejected + u8"\n服务器返回 400", 400},
      {std::nullopt, rejected + u8"\n服务器返回 404", 404},
      {std::nullopt, rejected + u8"\n服务器返回 500", 500},
      // A stage that failed says more than the status of what came before it.
      {WebAccessFailure{RequestFailure::reading, {.kind = FailureKind::connection_broken}},
       rejected + u8"\n713 读取数据失败!（连接中断）", 404},
      {WebAccessFailure{RequestFailure::url_cracking, {}}, rejected + u8"\n701 解析URL地址失败!"},
      {WebAccessFailure{RequestFailure::sending, {.kind = FailureKind::name_not_resolved}},
       rejected + u8"\n711 发送请求失败!（无法解析服务器地址）"},
      {WebAccessFailure{RequestFailure::sending, {.kind = FailureKind::cannot_connect}},
       rejected + u8"\n711 发送请求失败!（无法连接服务器）"},
      {WebAccessFailure{RequestFailure::sending, {.kind = FailureKind::certificate_untrusted}},
       rejected + u8"\n711 发送请求失败!（证书不可信）"},
      {WebAccessFailure{RequestFailure::response, {.kind = FailureKind::server_timeout}},
       rejected + u8"\n712 服务器未响应!（服务器没有应答）"},
      {WebAccessFailure{RequestFailure::reading, {.kind = FailureKind::connection_broken}},
       rejected + u8"\n713 读取数据失败!（连接中断）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message.begin(), c.message.end()));
    // gbk_literal turns the UTF-8 expectation into the encoding the message is compared in, so the
    // comparison is byte for byte.
    EXPECT_EQ(page_failure_message(c.failure, c.http_status), gbk_literal(c.message));
  }
}

// Each message is the fixed first line, a newline, then the reason. A limit in milliseconds is
// shown in seconds, 60000 as 60 and 1500 as 1.5. A trickle limit of 1024 bytes reads as 1 KiB,
// while 500 stays in bytes. Kinds none and other share the fallback words.
TEST(FailureMessage, EveryKindOfMediaFailureSaysWhyOnASecondLine) {
  struct Case {
    FailureReason reason;
    std::u8string why;
  };
  const Case cases[] = {
      {{.kind = FailureKind::invalid_address}, u8"地址无效"},
      {{.kind = FailureKind::name_not_resolved}, u8"无法解析服务器地址"},
      {{.kind = FailureKind::cannot_connect}, u8"无法连接服务器"},
      {{.kind = FailureKind::certificate_untrusted}, u8"证书不可信"},
      {{.kind = FailureKind::secure_channel_failed}, u8"安全连接失败"},
      {{.kind = FailureKind::server_timeout}, u8"服务器没有应答"},
      {{.kind = FailureKind::bad_response}, u8"服务器的应答无法识别"},
      {{.kind = FailureKind::redirect_failed}, u8"重定向失败"},
      {{.kind = FailureKind::http_status, .http_status = 404}, u8"服务器返回 404"},
      {{.kind = FailureKind::stalled, .limit_ms = 60000}, u8"60 秒没有收到数据"},
      {{.kind = FailureKind::stalled, .limit_ms = 1500}, u8"1.5 秒没有收到数据"},
      {{.kind = FailureKind::trickle, .limit_ms = 60000, .limit_bytes = 1024},
       u8"60 秒内收到不足 1 KiB"},
      {{.kind = FailureKind::trickle, .limit_ms = 1000, .limit_bytes = 500},
       u8"1 秒内收到不足 500 字节"},
      {{.kind = FailureKind::connection_broken}, u8"连接中断"},
      {{.kind = FailureKind::cut_short}, u8"连接中断，数据不完整"},
      {{.kind = FailureKind::empty_body}, u8"服务器没有发送歌曲"},
      {{.kind = FailureKind::not_a_song}, u8"服务器发来的是网页，不是歌曲。"},
      {{.kind = FailureKind::stopped}, u8"下载已停止"},
      {{.kind = FailureKind::other}, u8"未知错误"},
      {{.kind = FailureKind::none}, u8"未知错误"},
  };
  for (const Case& c : cases) {
    // The kind is an enum, so it is traced as its number.
    SCOPED_TRACE(static_cast<int>(c.reason.kind));
    EXPECT_EQ(media_failure_message(c.reason), gbk_literal(u8"歌曲下载失败。\n" + c.why));
  }
}

TEST(FailureMessage, AFailedWriteNamesThePathAndTheSystemsWords) {
#ifdef _WIN32
  // Each platform's own number for a full disk, since system_error holds the system's error code.
  constexpr int disk_full = 112;  // ERROR_DISK_FULL
#else
  constexpr int disk_full = ENOSPC;
#endif
  // The path goes in as UTF-8 bytes and is expected on the first line in the same encoding as the
  // rest of the message.
  const std::string path = reinterpret_cast<const char*>(u8"/音乐/山间的歌声.mp3");
  const Text message = media_failure_message(
      {.kind = FailureKind::write_failed, .system_error = disk_full, .path = path});
  const Text first_line = gbk_literal(u8"歌曲保存失败：/音乐/山间的歌声.mp3\n");
  // ASSERT stops the test here, because the words cut out below mean nothing after a wrong first
  // line.
  ASSERT_EQ(message.substr(0, first_line.size()), first_line);
  const Text words = message.substr(first_line.size());
#ifndef _WIN32
  // This test runs in the "C" locale, whose words are the untranslated ones.
  EXPECT_EQ(words, "No space left on device");
#endif
  // Where the exact words are not checked, only their shape is: present, one line, and not the
  // fallback.
  EXPECT_FALSE(words.empty());
  EXPECT_EQ(words.find('\n'), Text::npos) << "one line";
  EXPECT_NE(words, gbk_literal(u8"未知错误"));

  // Without system_error the second line falls back to the unknown-error words.
  EXPECT_EQ(media_failure_message({.kind = FailureKind::write_failed, .path = path}),
            first_line + gbk_literal(u8"未知错误"))
      << "no code from the system";
}

}  // namespace
