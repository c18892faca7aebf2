#pragma once
// The record of saved songs on disk: read within a bound, set aside when damaged, and
// written whole, in place in one step.
#include <cstdint>
#include <optional>
#include <string>

#include "app/command/record/record_format.h"

// A larger record is no record of ours (tens of thousands of songs take a few MiB).
constexpr std::uintmax_t largest_record = 64 * 1024 * 1024;

struct RecordRead {
  enum class Outcome {
    read,        // `songs` holds the record
    missing,     // no file: an empty record
    unreadable,  // not a regular file, or it cannot be read
    damaged,     // not of the format, or larger than largest_record
  };
  Outcome outcome = Outcome::missing;
  SongRecord songs = {};
};

// Reads the record at `path` (UTF-8), at most largest_record bytes of it.
RecordRead read_record_file(const std::string& path);

// Moves the file at `path` to `new_path`, replacing a file there; false when that failed.
bool move_file(const std::string& path, const std::string& new_path);

// Writes `songs` to `path` through a temporary file beside it, flushed to disk before it
// takes the name, so that the file only ever holds a whole record. Missing folders above it
// are made, for the user alone. None when it was written, else the system's code for the
// step that failed.
std::optional<int> write_record_file(const std::string& path, const SongRecord& songs);
