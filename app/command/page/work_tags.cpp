/*
 * Gathers a song's tags from its title and the share page's data, fetching the cover the page
 * names.
 */
#include "app/command/page/work_tags.h"

#include "app/command/page/work_details.h"
#include "app/command/song/cover_picture.h"
#include "text/text_encoding.h"

SongTags work_tags(const Text& song_title, const Text& share_page, const MediaProgress& progress) {
  const WorkDetails details = work_details(share_page);
  // The title is converted to UTF-8, and the singer stays empty when the page names none.
  return {.title = text_to_utf8(song_title),
          .artist = details.singer,
          .cover = fetch_cover(details.cover_address, progress)};
}
