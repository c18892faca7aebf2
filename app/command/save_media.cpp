#include "app/command/save_media.h"

#include <optional>

#include "app/command/receive_media.h"
#include "app/command/temporary_file.h"

SaveOutcome save_media(std::string_view address, const std::string& target,
                       const MediaProgress& progress, const FinalTarget& final_target) {
  // Made when the first byte of a successful body arrives, so that a failed download
  // touches nothing on disk.
  std::optional<TemporaryFile> file;
  bool write_failed = false;
  const MediaReceiver file_sink{
      .expect = {},
      .receive =
          [&](const std::uint8_t* data, std::size_t size) {
            if (!file) file.emplace(target);
            write_failed = !file->is_open() || !file->write(data, size);
            return !write_failed;
          },
      .progress = progress,
  };
  const bool received = receive_media(address, file_sink);
  if (write_failed) return SaveOutcome::write_failed;
  if (!received || !file) return SaveOutcome::download_failed;
  if (final_target) file->set_target(final_target(file->path()));
  return file->put_in_place() ? SaveOutcome::saved : SaveOutcome::write_failed;
}
