#include "app/download_song.h"

#include "app/save_media.h"
#include "app/song_file_name.h"
#include "app/text_encoding.h"
#include "text/literal.h"
#include "text/text_between.h"
#include "text/text_ops.h"
#include "web/web_access.h"

Text download_song(const Text& share_link, const std::string& save_directory,
                   const MediaProgress& progress) {
  // A GET with every other parameter left out.
  const Text share_page = web_access({.address = share_link});
  // Only the page of an existing work carries "vkey".
  if (find_text(share_page, "vkey") == -1) {
    return gbk_literal(u8"分享链接不正确，或者作品已删除。");
  }
  const Text media_address = text_between(share_page, "playurl\":\"", "\",\"playurl_video");
  const Text song_title = text_between(share_page, "class=\"play_name\">", "</");
  // Only the song's own name comes from the page; the directory goes as the system named it.
  const std::string song_path = save_directory + "/" + song_file_name(song_title);
  switch (save_media(text_to_utf8(media_address), song_path, progress)) {
    case SaveOutcome::download_failed:
      return gbk_literal(u8"歌曲下载失败。");
    case SaveOutcome::write_failed:
      return join_text(gbk_literal(u8"歌曲保存失败："), utf8_to_text(song_path));
    case SaveOutcome::saved:
      break;
  }
  return join_text(song_title, gbk_literal(u8"下载成功"));
}
