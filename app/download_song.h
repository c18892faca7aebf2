#pragma once
// The work of one press of "下载歌曲", apart from the window.
#include <string>

#include "platform/inet/media_client.h"
#include "text/types.h"

// Fetches the share page at `share_link` (sent as typed), cuts the media address and the
// title out of it, and saves the media in `save_directory` (as the file system names it) as
// "<title>.mp3", streamed to disk as it arrives. `progress` (may be empty) hears how far the
// media has come and can stop it. Returns the message for the user: "<title>下载成功" on
// success, otherwise what went wrong.
Text download_song(const Text& share_link, const std::string& save_directory,
                   const MediaProgress& progress = {});
