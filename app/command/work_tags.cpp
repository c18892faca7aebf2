/*
 * Builds a song's tags: the title is converted to UTF-8, while singer and cover address come from
 * the share page, whose cover is fetched under `progress`.
 */
#include "app/command/work_tags.h"

#include "app/command/cover_picture.h"
#include "app/command/text_encoding.h"
#include "app/command/work_details.h"

SongTags work_tags(const Text& song_title, const Text& share_page, const MediaProgress& progress) {
  const WorkDetails details = work_details(share_page);
  return {.title = text_to_utf8(song_title),
          .artist = details.singer,
          .cover = fetch_cover(details.cover_address, progress)};
}
