#include "app/command/save_media.h"

#include <optional>

#include "app/command/existing_song_match.h"
#include "app/command/receive_media.h"
#include "app/command/temporary_file.h"

SaveOutcome save_media(std::string_view address, const std::string& target,
                       const MediaProgress& progress, const FinalTarget& final_target) {
  // Made when the first byte of a successful body that differs from the song already at
  // `target` arrives, so that a failed download, or the same recording again, touches
  // nothing on disk.
  std::optional<TemporaryFile> file;
  ExistingSongMatch saved_song(target);
  const auto start_file = [&] {
    file.emplace(target);
    return file->is_open() && saved_song.copy_matched_to(*file);
  };
  bool write_failed = false;
  const MediaReceiver file_sink{
      .expect = {},
      .receive =
          [&](const std::uint8_t* data, std::size_t size) {
            if (!file && saved_song.continues_with(data, size)) return true;
            write_failed = (!file && !start_file()) || !file->write(data, size);
            return !write_failed;
          },
      .progress = progress,
  };
  const bool received = receive_media(address, file_sink);
  if (write_failed) return SaveOutcome::write_failed;
  if (!received) return SaveOutcome::download_failed;
  if (!file) {
    if (saved_song.whole_song_matches()) return SaveOutcome::saved;  // already there as it is
    if (saved_song.matched_bytes() == 0) return SaveOutcome::download_failed;  // nothing came
    // The saved song goes on past the end of this one, which needs a file of its own.
    if (!start_file()) return SaveOutcome::write_failed;
  }
  if (final_target) file->set_target(final_target(file->path()));
  return file->put_in_place() ? SaveOutcome::saved : SaveOutcome::write_failed;
}
