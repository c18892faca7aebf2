#include "app/command/download_command.h"

#include <optional>
#include <string>
#include <utility>

#include "app/command/disk/keep_both.h"
#include "app/command/disk/path_separator.h"
#include "app/command/disk/song_file_name.h"
#include "app/command/disk/stale_temporary_files.h"
#include "app/command/messages.h"
#include "app/command/page/share_link.h"
#include "app/command/page/work_page.h"
#include "app/command/page/work_tags.h"
#include "app/command/save_media.h"
#include "web/web_access.h"

namespace {

DownloadOutcome failure(Text message) {
  return {.saved = false, .message = std::move(message), .saved_path = {}};
}

}  // namespace

DownloadOutcome download_command(const Text& pasted, const DownloadServices& services) {
  std::optional<WebAccessFailure> page_failure;
  Text page_status;
  // A GET with every other parameter left out.
  const Text share_page = web_access({.address = share_link_to_send(pasted),
                                      .status_text = &page_status,
                                      .failure = &page_failure});
  // After a failed stage the status text is the stage's numbered message, not the server's.
  const long http_status = page_failure ? 0 : status_code(page_status);
  // An error status says there is no work, whatever the page holds.
  const std::optional<WorkPage> work =
      http_status >= 400 ? std::nullopt : read_work_page(share_page);
  if (!work) return failure(page_failure_message(page_failure, http_status));
  const std::string folder = choose_save_folder(services.save_folder_places);
  remove_stale_temporary_files(folder);
  std::optional<SongTags> tags;
  if (services.write_tags) tags = work_tags(work->title, share_page, services.progress);
  // Only the song's own name comes from the page; the folder goes as the system named it.
  // The name's extension waits for the song's first bytes.
  std::string file_name;
  std::string kept_name;
  std::string song_path;
  const SongTarget target = [&](std::string_view extension) {
    file_name = kept_name = song_file_name(work->title, extension);
    return song_path = path_in(folder, file_name);
  };
  const FinalTarget keep_both = [&](const std::string& complete_download) {
    kept_name = keep_both_file_name(folder, file_name, complete_download);
    return song_path = path_in(folder, kept_name);
  };
  FailureReason media_failure;
  if (save_media(work->media_address, target, services.progress, keep_both,
                 tags ? &*tags : nullptr, &media_failure) != SaveOutcome::saved) {
    return failure(media_failure_message(media_failure));
  }
  return {.saved = true,
          .message = saved_message(work->title, folder != services.save_folder_places.run_directory,
                                   song_path, kept_name != file_name ? kept_name : std::string()),
          .saved_path = song_path};
}
