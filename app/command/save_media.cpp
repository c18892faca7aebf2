#include "app/command/save_media.h"

#include <memory>
#include <optional>

#include "app/command/existing_song_match.h"
#include "app/command/keep_both.h"
#include "app/command/receive_media.h"
#include "app/command/song_stream.h"
#include "app/command/tagged_mp4_copy.h"
#include "app/command/temporary_file.h"

namespace {

// How often a name taken between its choice and the rename is chosen again before the save
// is given up.
constexpr int name_choices = 16;

}  // namespace

SaveOutcome save_media(std::string_view address, const SongTarget& target,
                       const MediaProgress& progress, const FinalTarget& final_target,
                       const SongTags* tags, FailureReason* failure) {
  std::string target_path;
  // Made when the first byte of a successful body that differs from the song already at
  // the target arrives, so that a failed download, or the same recording again, touches
  // nothing on disk.
  std::unique_ptr<TemporaryFile> file;
  std::optional<ExistingSongMatch> saved_song;
  const auto start_file = [&] {
    file = std::make_unique<TemporaryFile>(target_path);
    return file->is_open() && saved_song->copy_matched_to(*file);
  };
  bool write_failed = false;
  std::optional<SongStream> song;
  const SongStream::Output write_song = [&](const std::uint8_t* data, std::size_t size) {
    if (!saved_song) {
      target_path = target(song_extension(song->type()));
      // A song whose tags go in once it is whole can only be compared then (see FinalTarget).
      saved_song.emplace(song->tags_after_end() ? std::string() : target_path);
    }
    if (!file && saved_song->continues_with(data, size)) return true;
    write_failed = (!file && !start_file()) || !file->write(data, size);
    return !write_failed;
  };
  song.emplace(tags, write_song);
  // The body comes again from its first byte (another version of it, maybe): the file goes,
  // and the song's type and the comparison with the saved song are decided anew.
  const StartOver start_over = [&] {
    file.reset();
    saved_song.reset();
    song.emplace(tags, write_song);
  };
  bool declared_text = false;
  const auto failed = [&](SaveOutcome outcome, const FailureReason& reason) {
    if (failure) *failure = reason;
    return outcome;
  };
  const auto failed_write = [&](const std::string& path) {
    return failed(SaveOutcome::write_failed, {.kind = FailureKind::write_failed,
                                              .system_error = file ? file->error() : 0,
                                              .path = path});
  };
  const MediaReceiver file_sink{
      .expect = {},
      .receive = [&song](const std::uint8_t* data, std::size_t size) { return song->take(data, size); },
      .progress = progress,
      .head = [&declared_text](const MediaHead& head) {
        declared_text = declares_text(head.content_type);
        return !declared_text;
      },
  };
  FailureReason download_failure;
  const bool received =
      receive_media(address, file_sink, start_over, &download_failure) && song->end();
  if (write_failed) return failed_write(target_path);
  if (declared_text || song->is_web_page()) {
    return failed(SaveOutcome::not_a_song, {.kind = FailureKind::not_a_song});
  }
  if (!received) return failed(SaveOutcome::download_failed, download_failure);
  if (!saved_song) return failed(SaveOutcome::download_failed, {.kind = FailureKind::empty_body});
  if (!file) {
    if (saved_song->whole_song_matches()) return SaveOutcome::saved;  // already there as it is
    // The saved song goes on past the end of this one, which needs a file of its own.
    if (!start_file()) return failed_write(target_path);
  }
  if (!file->finish_writing()) return failed_write(target_path);
  if (song->tags_after_end()) {
    // Tags that fail to go in leave the song as received.
    if (auto tagged = tagged_mp4_copy(file->path(), target_path, *tags)) file = std::move(tagged);
  }
  if (!final_target) return file->put_in_place() ? SaveOutcome::saved : failed_write(target_path);
  // The name chosen was free, or held these same bytes, when it was chosen; another program
  // may have saved under it since. The song takes a name only while it is free, and a name
  // taken meanwhile is chosen again.
  for (int choice = 0; choice < name_choices; ++choice) {
    const std::string chosen = final_target(file->path());
    file->set_target(chosen);
    switch (file->put_in_place_if_free()) {
      case TemporaryFile::Placing::placed:
        return SaveOutcome::saved;
      case TemporaryFile::Placing::failed:
        return failed_write(chosen);
      case TemporaryFile::Placing::name_taken:
        // The same recording is there already, and is kept as it is.
        if (same_file_content(chosen, file->path())) return SaveOutcome::saved;
        break;
    }
  }
  return failed_write(target_path);  // every name chosen was taken before the song could have it
}
