#pragma once
// The tags a work's song is saved with.
#include "app/command/song/song_tags.h"
#include "platform/inet/media_client.h"
#include "text/types.h"

// The title, the singer's nickname from the share page's data, and the cover picture that
// the page names, fetched (see fetch_cover; `progress` may be empty).
SongTags work_tags(const Text& song_title, const Text& share_page, const MediaProgress& progress);
