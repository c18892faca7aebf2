#pragma once
// What the user is told when a download ends: that the song was saved and, when it matters,
// where; or what failed on the first line and why, in a few plain words, on the second.
#include <optional>
#include <string>

#include "platform/base/failure_reason.h"
#include "text/types.h"
#include "web/web_access.h"

// A message of two lines: `first`, a line break and `second`.
Text two_lines(const Text& first, const Text& second);

// A message on one line: its lines joined by a blank.
Text one_line(Text message);

// "<title>下载成功"; with a second line "已保存到：<song_path>" when the song went to a folder
// other than the run directory, else "已保存为：<kept_name>" when it was kept beside an earlier,
// different recording under a name not its title's (`kept_name` empty otherwise). Paths and
// names in UTF-8.
Text saved_message(const Text& title, bool outside_run_directory, const std::string& song_path,
                   const std::string& kept_name);

// "分享链接不正确，或者作品已删除。"; when a stage of fetching the page failed (so the link
// may be right and the network at fault), a second line with the stage's numbered message,
// followed by why in brackets when that is known: "712 服务器未响应!（服务器没有应答）".
// Otherwise, when the server answered the page with an error status (`http_status` 400 or
// above), a second line with it, in the words a failed song's status has: "服务器返回 404".
Text page_failure_message(const std::optional<WebAccessFailure>& failure, long http_status = 0);

// "歌曲下载失败。" and why ("服务器返回 404", "连接中断"); for a file that could not be
// written, "歌曲保存失败：<path>" and the system's words for its error.
Text media_failure_message(const FailureReason& reason);
