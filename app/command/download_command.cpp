#include "app/command/download_command.h"

#include <utility>

#include "app/command/save_media.h"
#include "app/command/song_file_name.h"
#include "app/command/text_encoding.h"
#include "text/literal.h"
#include "text/text_between.h"
#include "text/text_ops.h"
#include "web/web_access.h"

namespace {

DownloadOutcome failure(Text message) {
  return {.saved = false, .message = std::move(message), .saved_path = {}};
}

}  // namespace

DownloadOutcome download_command(const Text& share_link, const DownloadServices& services) {
  // A GET with every other parameter left out.
  const Text share_page = web_access({.address = share_link});
  // Only the page of an existing work carries "vkey".
  if (find_text(share_page, "vkey") == -1) {
    return failure(gbk_literal(u8"分享链接不正确，或者作品已删除。"));
  }
  const Text media_address = text_between(share_page, "playurl\":\"", "\",\"playurl_video");
  const Text song_title = text_between(share_page, "class=\"play_name\">", "</");
  // Only the song's own name comes from the page; the directory goes as the system named it.
  const std::string song_path =
      services.save_folder_places.run_directory + "/" + song_file_name(song_title);
  switch (save_media(text_to_utf8(media_address), song_path, services.progress)) {
    case SaveOutcome::download_failed:
      return failure(gbk_literal(u8"歌曲下载失败。"));
    case SaveOutcome::write_failed:
      return failure(join_text(gbk_literal(u8"歌曲保存失败："), utf8_to_text(song_path)));
    case SaveOutcome::saved:
      break;
  }
  return {.saved = true,
          .message = join_text(song_title, gbk_literal(u8"下载成功")),
          .saved_path = song_path};
}
