#pragma once
// The ID3v2.3 tag (what Windows Explorer and Windows Media Player read) that goes in front of
// an MP3's audio frames, made in memory so the song is written once, tag and all.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/command/song/song_tags.h"

// The whole size of the ID3v2 tag that `head` starts with (header, frames, padding and any
// footer), from its first 10 bytes; none when `head` starts with no valid ID3v2 header.
std::optional<std::size_t> id3v2_tag_size(std::span<const std::uint8_t> head);

// The ID3v2.3 tag holding every frame of `existing` (a whole ID3v2 tag of any version, or
// nothing) and, where it has none of its own, the title (TIT2), the artist (TPE1) and the
// front cover (APIC) of `tags`. Empty when `existing` cannot be read as a tag.
std::string id3v2_3_tag(std::span<const std::uint8_t> existing, const SongTags& tags);
