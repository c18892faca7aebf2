#include "app/command/save_media.h"

#include <memory>
#include <optional>

#include "app/command/disk/existing_song_match.h"
#include "app/command/disk/keep_both.h"
#include "app/command/disk/temporary_file.h"
#include "app/command/song/song_stream.h"
#include "app/command/song/tagged_mp4_copy.h"
#include "app/command/transfer/receive_media.h"

namespace {

// How often a name taken between its choice and the rename is chosen again before the save
// is given up.
constexpr int name_choices = 16;

// One save, step by step: receive the body into the song's file, check that it is a song,
// compare it with the song saved under its name, tag it, and place it.
class SongSave {
 public:
  SongSave(const SongTarget& target, const FinalTarget& final_target, const SongTags* tags,
           FailureReason* failure)
      : target_(target), final_target_(final_target), tags_(tags), failure_(failure) {}

  SaveOutcome run(std::string_view address, const MediaProgress& progress) {
    FailureReason download_failure;
    const bool received = receive(address, progress, download_failure);
    if (write_failed_) return failed_write(target_path_);
    if (!is_a_song()) return failed(SaveOutcome::not_a_song, {.kind = FailureKind::not_a_song});
    if (!received) return failed(SaveOutcome::download_failed, download_failure);
    if (!saved_song_)
      return failed(SaveOutcome::download_failed, {.kind = FailureKind::empty_body});
    if (!file_) {
      if (saved_song_->whole_song_matches()) return SaveOutcome::saved;  // there as it is
      // The saved song goes on past the end of this one, which needs a file of its own.
      if (!start_file()) return failed_write(target_path_);
    }
    if (!file_->finish_writing()) return failed_write(target_path_);
    tag();
    return place();
  }

 private:
  // The body from the network into the song's file, shaped into the song on its way (its
  // type and an MP3's tag, see SongStream). The file is made when the first byte that differs
  // from the song already at the target arrives, so that a failed download, or the same
  // recording again, touches nothing on disk.
  bool receive(std::string_view address, const MediaProgress& progress,
               FailureReason& download_failure) {
    start_song();
    const MediaReceiver receiver{
        .head =
            [this](const MediaHead& head) {
              declared_text_ = declares_text(head.content_type);
              return !declared_text_;
            },
        .receive = [this](const std::uint8_t* data,
                          std::size_t size) { return song_->take(data, size); },
        .progress = progress,
    };
    // The body comes again from its first byte (another version of it, maybe): the file
    // goes, and the song's type and the comparison with the saved song are decided anew.
    const StartOver start_over = [this] {
      file_.reset();
      saved_song_.reset();
      start_song();
    };
    return receive_media(address, receiver, start_over, &download_failure) && song_->end();
  }

  void start_song() {
    song_.emplace(tags_, [this](const std::uint8_t* data, std::size_t size) {
      return write_song(data, size);
    });
  }

  bool write_song(const std::uint8_t* data, std::size_t size) {
    if (!saved_song_) {
      target_path_ = target_(song_extension(song_->type()));
      // A song whose tags go in once it is whole can only be compared then (see FinalTarget).
      saved_song_.emplace(song_->tags_after_end() ? std::string() : target_path_);
    }
    if (!file_ && saved_song_->continues_with(data, size)) return true;
    write_failed_ = (!file_ && !start_file()) || !file_->write(data, size);
    return !write_failed_;
  }

  bool start_file() {
    file_ = std::make_unique<TemporaryFile>(target_path_);
    return file_->is_open() && saved_song_->copy_matched_to(*file_);
  }

  // A song, not a web page sent in its place (declared as text, or starting like one).
  bool is_a_song() const { return !declared_text_ && !song_->is_web_page(); }

  // An MP4's tags go into a copy; tags that fail to go in leave the song as received.
  void tag() {
    if (!song_->tags_after_end()) return;
    if (auto tagged = tagged_mp4_copy(file_->path(), target_path_, *tags_))
      file_ = std::move(tagged);
  }

  // The name chosen was free, or held these same bytes, when it was chosen; another program
  // may have saved under it since. The song takes a name only while it is free, and a name
  // taken meanwhile is chosen again.
  SaveOutcome place() {
    if (!final_target_)
      return file_->put_in_place() ? SaveOutcome::saved : failed_write(target_path_);
    for (int choice = 0; choice < name_choices; ++choice) {
      const std::string chosen = final_target_(file_->path());
      file_->set_target(chosen);
      switch (file_->put_in_place_if_free()) {
        case TemporaryFile::Placing::placed:
          return SaveOutcome::saved;
        case TemporaryFile::Placing::failed:
          return failed_write(chosen);
        case TemporaryFile::Placing::name_taken:
          // The same recording is there already, and is kept as it is.
          if (same_file_content(chosen, file_->path())) return SaveOutcome::saved;
          break;
      }
    }
    return failed_write(target_path_);  // every name chosen was taken before the song could have it
  }

  SaveOutcome failed(SaveOutcome outcome, const FailureReason& reason) {
    if (failure_) *failure_ = reason;
    return outcome;
  }

  SaveOutcome failed_write(const std::string& path) {
    return failed(SaveOutcome::write_failed, {.kind = FailureKind::write_failed,
                                              .system_error = file_ ? file_->error() : 0,
                                              .path = path});
  }

  const SongTarget& target_;
  const FinalTarget& final_target_;
  const SongTags* tags_;
  FailureReason* failure_;
  std::string target_path_;
  std::unique_ptr<TemporaryFile> file_;
  std::optional<ExistingSongMatch> saved_song_;
  std::optional<SongStream> song_;
  bool write_failed_ = false;
  bool declared_text_ = false;
};

}  // namespace

SaveOutcome save_media(std::string_view address, const SongTarget& target,
                       const MediaProgress& progress, const FinalTarget& final_target,
                       const SongTags* tags, FailureReason* failure) {
  return SongSave(target, final_target, tags, failure).run(address, progress);
}
