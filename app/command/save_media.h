#pragma once
// Saves media straight from the network to a file: the body goes into a temporary file
// beside the target as it arrives (memory stays the same whatever its size), shaped into the
// song on its way (its type and tags, see SongStream), and only a complete successful body,
// written and flushed to disk, replaces the target. A body that breaks off is resumed where
// it can be (see receive_media); the file always holds one whole response, never parts of
// two versions. When the target already holds exactly what the song would be (the same
// recording saved again), it is left as it is and nothing is written.
#include <functional>
#include <string>
#include <string_view>

#include "app/command/song/song_tags.h"
#include "platform/base/failure_reason.h"
#include "platform/inet/media_client.h"

enum class SaveOutcome {
  saved,
  download_failed,  // no usable address, no connection, an error status, a body cut short
                    // or empty, a server too slow, or `progress` said stop
  not_a_song,       // the server sent a web page instead of the song
  write_failed,     // the file could not be made, written, flushed or put in place, or the
                    // target exists with other bytes and this user may not write it
};

// Names the path the song goes to (a path as the file system takes it), given the extension
// that its first bytes call for (".mp3", ".m4a"...).
using SongTarget = std::function<std::string(std::string_view extension)>;

// Names the path the song finally goes to, given the complete download (its temporary file
// beside the first target), so the choice can look at the new content. The song takes that
// name only while it is free; a file that appears there meanwhile is never replaced: when it
// holds the same bytes it is kept as the song, otherwise the name is asked for again.
using FinalTarget = std::function<std::string(const std::string& complete_download)>;

// Downloads `address` (UTF-8) to the path `target` names, or to the path `final_target` (may
// be empty) names in the same directory once the song is complete, with `tags` (may be null:
// the song is saved as received) written into it. Whatever fails, the target is left as it
// was and no temporary file stays behind. `progress` (may be empty) hears how far the body
// has come and can stop the transfer. `failure` (may be null) learns why the save failed:
// what the transfer reported, a web page or an empty body, or for a write the system's error
// code and the path the song was to take.
SaveOutcome save_media(std::string_view address, const SongTarget& target,
                       const MediaProgress& progress, const FinalTarget& final_target = {},
                       const SongTags* tags = nullptr, FailureReason* failure = nullptr);
