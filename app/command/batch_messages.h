#pragma once
// What the user is told of a batch: the summary line, and the box a window ends it with.
#include <string>
#include <vector>

#include "app/command/download_batch.h"
#include "text/types.h"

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
