#pragma once
// What the user is told when a download ends: that the song was saved and, when it matters,
// where; or what failed on the first line and why, in a few plain words, on the second.
#include <optional>
#include <string>
#include <vector>

#include "app/command/download_batch.h"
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

// "20 首：18 首已保存，1 首已保存过，1 首失败", leaving out the kinds that none of them had.
Text batch_summary(const BatchTally& tally);

// What a window tells after a batch: the summary, then "已保存：" and the file name of each
// song saved (or saved before), one a line, then "失败：" and each link that failed with why,
// one a line. `songs` are the ends of `links`, in order.
Text batch_message(const BatchTally& tally, const std::vector<Text>& links,
                   const std::vector<BatchSong>& songs);

// How a window ends a batch: the box with batch_message and its buttons.
struct BatchEnding {
  enum class Box {
    plain,        // nothing was saved: "确定" alone
    saved_song,   // one song was saved: the buttons of a saved song, for `song_path`
    saved_songs,  // several were: "打开文件夹" (showing `song_path`, the first) and "确定"
  };
  Text message = {};
  Box box = Box::plain;
  std::string song_path = {};
};
BatchEnding batch_ending(const BatchTally& tally, const std::vector<Text>& links,
                         const std::vector<BatchSong>& songs);
