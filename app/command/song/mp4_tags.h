#pragma once
// Tags of an MP4 audio file (AAC in an MP4 container), written into the finished file.
#include <string>

#include "app/command/song/song_tags.h"

// Writes the title (©nam), the artist (©ART) and the cover (covr) of `tags` into the MP4
// file at `path` (UTF-8), each only where the file has none of its own. False when TagLib
// does not take the file for MP4 or could not save it, or when saving would have grown the
// file by more than the tags and the boxes around them, or lasted more than a few seconds:
// the file is then incomplete, to be thrown away.
bool tag_mp4_file(const std::string& path, const SongTags& tags);
