#pragma once
// The record of saved songs as text: a header line naming the format and its version, then
// one line per share link, its fields separated by tabs:
//   songsaver saved songs 1
//   <link> TAB <path> TAB <size> TAB <modified> TAB <saved at> LF
// The link and the path are UTF-8 with tab, line feed, carriage return and backslash written
// as \t \n \r \\, so any of them reads back as it was; the size is in bytes, the
// modification time in nanoseconds (as FileState has it), the time of the save in seconds
// since 1970. Numbers are plain decimals, the times perhaps negative. Every line ends with a
// line feed, so a file cut short shows as damaged.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/command/record/file_state.h"

struct SavedSong {
  std::string path;           // UTF-8, never empty
  FileState file;             // as the file was when it was saved
  std::int64_t saved_at = 0;  // seconds since 1970
};

// Saved songs by share link.
using SongRecord = std::map<std::string, SavedSong, std::less<>>;

// The songs in `text`, in one pass; none when any line is not of the format (a wrong
// header, an unknown escape, a field too many or too few, a number that is not one, an empty
// link or path, a last line without its line feed). A link written twice counts as its last
// line has it.
std::optional<SongRecord> parse_record(std::string_view text);

// The text of `songs`, which parse_record reads back as they are.
std::string record_text(const SongRecord& songs);
