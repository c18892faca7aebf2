#include "app/command/download_command.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "app/command/failure_message.h"
#include "app/command/html_references.h"
#include "app/command/json_escapes.h"
#include "app/command/keep_both.h"
#include "app/command/path_separator.h"
#include "app/command/save_media.h"
#include "app/command/share_link.h"
#include "app/command/song_file_name.h"
#include "app/command/stale_temporary_files.h"
#include "app/command/text_encoding.h"
#include "app/command/work_tags.h"
#include "text/literal.h"
#include "text/text_between.h"
#include "text/text_ops.h"
#include "web/web_access.h"

namespace {

DownloadOutcome failure(Text message) {
  return {.saved = false, .message = std::move(message), .saved_path = {}};
}

Text two_lines(const Text& first, const Text& second) {
  return join_text(first, "\n", second);
}

// The status code that the status text of a page fetched without failure begins with ("404"
// of "404 Not Found"); 0 when it begins with none, as when the response's head could not be
// read. After a failed stage the status text is the stage's numbered message instead, so it
// is read only when no stage failed.
long status_code(const Text& status_text) {
  if (status_text.size() < 3 || (status_text.size() > 3 && status_text[3] != ' ')) return 0;
  long code = 0;
  for (std::size_t digit = 0; digit < 3; ++digit) {
    if (status_text[digit] < '0' || status_text[digit] > '9') return 0;
    code = code * 10 + (status_text[digit] - '0');
  }
  return code;
}

}  // namespace

DownloadOutcome download_command(const Text& pasted, const DownloadServices& services) {
  std::optional<WebAccessFailure> page_failure;
  Text page_status;
  // A GET with every other parameter left out.
  const Text share_page = web_access({.address = share_link_to_send(pasted),
                                      .status_text = &page_status,
                                      .failure = &page_failure});
  // Only the page of an existing work carries "vkey", and an error status says there is none.
  const long http_status = page_failure ? 0 : status_code(page_status);
  if (http_status >= 400 || find_text(share_page, "vkey") == -1) {
    return failure(page_failure_message(page_failure, http_status));
  }
  // The address is a JSON string, the title HTML.
  const std::string media_address = decode_json_escapes(
      text_to_utf8(text_between(share_page, "playurl\":\"", "\",\"playurl_video")));
  const Text song_title =
      decode_html_references(text_between(share_page, "class=\"play_name\">", "</"));
  const std::string folder = choose_save_folder(services.save_folder_places);
  remove_stale_temporary_files(folder);
  std::optional<SongTags> tags;
  if (services.write_tags) tags = work_tags(song_title, share_page, services.progress);
  // Only the song's own name comes from the page; the folder goes as the system named it.
  // The name's extension waits for the song's first bytes.
  std::string file_name;
  std::string kept_name;
  std::string song_path;
  const SongTarget target = [&](std::string_view extension) {
    file_name = kept_name = song_file_name(song_title, extension);
    return song_path = path_in(folder, file_name);
  };
  const FinalTarget keep_both = [&](const std::string& complete_download) {
    kept_name = keep_both_file_name(folder, file_name, complete_download);
    return song_path = path_in(folder, kept_name);
  };
  FailureReason media_failure;
  switch (save_media(media_address, target, services.progress, keep_both, tags ? &*tags : nullptr,
                     &media_failure)) {
    case SaveOutcome::download_failed:
    case SaveOutcome::not_a_song:
    case SaveOutcome::write_failed:
      return failure(media_failure_message(media_failure));
    case SaveOutcome::saved:
      break;
  }
  Text message = join_text(song_title, gbk_literal(u8"下载成功"));
  if (folder != services.save_folder_places.run_directory) {
    message = two_lines(message, join_text(gbk_literal(u8"已保存到："), utf8_to_text(song_path)));
  } else if (kept_name != file_name) {
    message = two_lines(message, join_text(gbk_literal(u8"已保存为："), utf8_to_text(kept_name)));
  }
  return {.saved = true, .message = std::move(message), .saved_path = song_path};
}
