#pragma once
// The record of the songs the program has saved, by share link, so that a list of links run
// again costs nothing. It is a cache, never trusted over the disk: a song counts as saved
// only while its file is there as it was saved. Workers saving songs side by side share one
// record; other songsaver processes share its file, which every write merges with.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/command/record/record_format.h"
#include "text/types.h"

class SavedSongs {
 public:
  // Reads the record at `record_file` (UTF-8). A missing file is an empty record; an empty
  // path keeps no record at all. A damaged record is never trusted: it is moved aside to
  // "<record_file>.damaged", replacing an older one, the record starts empty, and
  // warning() says so.
  explicit SavedSongs(std::string record_file);

  // The path of the file saved for `link` while that file is still there unchanged: a
  // regular file of the size and modification time it had when it was saved. None
  // otherwise: the song is to be fetched again.
  std::optional<std::string> saved_file(std::string_view link) const;

  // Notes that the song of `link` was just saved at `saved_path` (UTF-8, kept as an absolute
  // path), as the file is now, and writes the record at once, merged with what other
  // processes wrote into it meanwhile. The record is only a cache, so a failure is not the
  // caller's: warning() tells it. A record on disk that cannot be read is left as it is.
  void remember(std::string_view link, const std::string& saved_path);

  // One line for the user on the latest trouble with the record (damaged, unreadable, not
  // written), in the program's text; empty while there was none.
  Text warning() const;

 private:
  // The record on disk; an empty one after setting a damaged one aside, none when it cannot
  // be read. Notes the trouble in warning_. Called with mutex_ held.
  std::optional<SongRecord> read_from_disk();

  const std::string file_;
  mutable std::mutex mutex_;
  SongRecord songs_;
  Text warning_;
};
