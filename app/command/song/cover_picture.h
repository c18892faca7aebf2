#pragma once
// The work's cover picture, fetched for the song's tags.
#include <string_view>

#include "app/command/song/song_tags.h"
#include "platform/inet/media_client.h"

// The largest cover kept.
inline constexpr std::size_t largest_cover = 2 * 1024 * 1024;

// Fetches the picture at `address` (UTF-8) with the media client, as the song is fetched.
// No picture (empty bytes) when the fetch fails, when it is neither a JPEG nor a PNG, or when
// it is larger than largest_cover. `progress` (may be empty) is asked, with nothing received
// yet, whether to go on, so closing the window stops this fetch as well.
CoverPicture fetch_cover(std::string_view address, const MediaProgress& progress);
