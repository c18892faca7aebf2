#pragma once
// The box tree of an MP4 file, read and checked before TagLib may rewrite the file, and what
// the audio depends on in it: the media data and the chunk-offset tables that point into it.
//
// TagLib trusts the tree it reads: a box larger than its parent, or a chunk-offset table
// whose entry count claims more than its box holds, makes its save loop over millions of
// entries and write far past the file. A file whose tree fails the check is not tagged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Mp4Layout {
  struct Span {
    std::uint64_t start = 0;  // of the payload, from the start of the file
    std::uint64_t size = 0;
  };
  // A chunk-offset table ("stco" with 4-byte entries, "co64" with 8-byte ones).
  struct OffsetTable {
    std::uint64_t entries_start = 0;
    std::uint32_t count = 0;
    std::uint32_t entry_size = 0;
  };
  std::uint64_t file_size = 0;
  std::vector<Span> media_data;  // the payloads of the top-level "mdat" boxes, in order
  std::vector<OffsetTable> offset_tables;
};

// Reads the tree of the file at `path` (a path as the file system takes it). Nullopt unless
// every box fits its parent (the top level's being the file), no box is smaller than its
// header or declared by size 0 (to the end of the file), nesting stays shallow, every
// chunk-offset table's entries fit its box, and the file has a movie box and media data.
std::optional<Mp4Layout> read_mp4_layout(const std::string& path);

// Whether the file at `tagged_path`, laid out as `tagged`, holds the same audio as the file at
// `received_path`, laid out as `received`: the same media data byte for byte, and chunk
// offsets that point at the same bytes of it (moved by where each media box now lies).
bool same_mp4_audio(const std::string& received_path, const Mp4Layout& received,
                    const std::string& tagged_path, const Mp4Layout& tagged);
