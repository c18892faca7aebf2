/*
 * Builds the Chinese texts that end a batch. batch_summary counts the songs, and batch_message
 * adds the saved file names and the failed links with their messages. batch_ending then picks a
 * box from how many songs were saved.
 */
#include "app/command/batch_messages.h"

#include <string>
#include <utility>

#include "app/command/messages.h"
#include "text/literal.h"
#include "text/text_encoding.h"
#include "text/text_ops.h"

Text batch_summary(const BatchTally& tally) {
  // With 5 songs, 3 saved and 2 failed, this gives "5 首：3 首已保存，2 首失败"; a kind with a count of 0 is
  // left out.
  Text summary = join_text(Text(std::to_string(tally.all)), gbk_literal(u8" 首："));
  const std::pair<int, Text> kinds[] = {{tally.saved, gbk_literal(u8" 首已保存")},
                                        {tally.saved_before, gbk_literal(u8" 首已保存过")},
                                        {tally.failed, gbk_literal(u8" 首失败")}};
  bool first = true;
  for (const auto& [count, words] : kinds) {
    if (count == 0) continue;
    // The comma goes only between kinds that are listed, never before the first one.
    if (!first) summary = join_text(summary, gbk_literal(u8"，"));
    summary = join_text(summary, Text(std::to_string(count)), words);
    first = false;
  }
  return summary;
}

namespace {

// The last part of a path: the song's file name.
std::string file_name_of(const std::string& path) {
  // Both separators are looked for, so Windows and POSIX paths both yield the file name.
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

Text batch_message(const BatchTally& tally, const std::vector<Text>& links,
                   const std::vector<BatchSong>& songs) {
  Text saved;
  Text failed;
  // Stops at the shorter of the two lists, so the index is valid in both.
  for (std::size_t index = 0; index < songs.size() && index < links.size(); ++index) {
    const DownloadOutcome& outcome = songs[index].outcome;
    if (outcome.saved) {
      saved = join_text(saved, "\n", utf8_to_text(file_name_of(outcome.saved_path)));
    } else {
      // Each failed line is the link and its message made into a single line.
      failed =
          join_text(failed, "\n", links[index], gbk_literal(u8"："), one_line(outcome.message));
    }
  }
  Text message = batch_summary(tally);
  if (!saved.empty()) message = join_text(message, "\n", gbk_literal(u8"已保存："), saved);
  if (!failed.empty()) message = join_text(message, "\n", gbk_literal(u8"失败："), failed);
  return message;
}

BatchEnding batch_ending(const BatchTally& tally, const std::vector<Text>& links,
                         const std::vector<BatchSong>& songs) {
  BatchEnding ending{.message = batch_message(tally, links, songs)};
  for (const BatchSong& song : songs) {
    if (!song.outcome.saved) continue;
    // The first saved song turns a box that is still plain into one for that song and its path;
    // any further saved song makes it saved_songs, and song_path keeps the first song's path.
    if (ending.box == BatchEnding::Box::plain) {
      ending.box = BatchEnding::Box::saved_song;
      ending.song_path = song.outcome.saved_path;
    } else {
      ending.box = BatchEnding::Box::saved_songs;
    }
  }
  return ending;
}
