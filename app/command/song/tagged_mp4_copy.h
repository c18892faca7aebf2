#pragma once
// An MP4 song's tags go into a copy of the received file, never into the file itself: a
// save that fails part-way (a full disk, a bound reached, a malformed file) then costs only
// the copy, and the song is saved as received.
#include <memory>
#include <string>

#include "app/command/disk/temporary_file.h"
#include "app/command/song/song_tags.h"

// The complete MP4 file at `received_path` with `tags` written in (see tag_mp4_file), as a
// finished temporary file for `target`; null when the file's box tree fails the check before
// tagging (see read_mp4_layout), when tagging or writing the copy failed, or when the copy's
// audio differs from the received file's in any byte.
std::unique_ptr<TemporaryFile> tagged_mp4_copy(const std::string& received_path,
                                               const std::string& target, const SongTags& tags);
