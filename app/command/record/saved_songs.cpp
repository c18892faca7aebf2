/*
 * Keeps the in-memory record behind one mutex and in step with the record file. The constructor
 * loads the file once. saved_file checks an entry against the file's current size and modification
 * time. remember rereads the file, merges in the entries this process holds, adds the new song and
 * writes the whole record back. read_from_disk turns each read outcome into a record or into a
 * warning, setting a damaged file aside.
 */
#include "app/command/record/saved_songs.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/command/disk/file_system_path.h"
#include "app/command/disk/system_error_words.h"
#include "app/command/record/file_state.h"
#include "app/command/record/record_file.h"
#include "text/literal.h"
#include "text/text_encoding.h"
#include "text/text_ops.h"

namespace {

// The song just saved at `path`, under its absolute path; none when no regular file is
// there.
std::optional<SavedSong> song_saved_at(const std::string& path) {
  std::error_code error;
  // An absolute path keeps the entry valid whatever the working directory is when it is looked up
  // later.
  const std::u8string absolute =
      std::filesystem::absolute(file_system_path(path), error).u8string();
  if (error) return std::nullopt;
  std::string full_path(absolute.begin(), absolute.end());
  const std::optional<FileState> state = regular_file_state(full_path);
  if (!state) return std::nullopt;
  // Whole seconds; here saved_at only decides which entry wins in merge_into.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return SavedSong{std::move(full_path), *state,
                   std::chrono::duration_cast<std::chrono::seconds>(now).count()};
}

// Adds to `record` the songs of `others` it lacks or has from an earlier save.
void merge_into(SongRecord& record, const SongRecord& others) {
  for (const auto& [link, song] : others) {
    const auto [entry, added] = record.try_emplace(link, song);
    // The record's entry stays unless the other one was saved later; for example, 100 against 200
    // takes the other one, and equal times keep the record's.
    if (!added && entry->second.saved_at < song.saved_at) entry->second = song;
  }
}

}  // namespace

SavedSongs::SavedSongs(std::string record_file) : file_(std::move(record_file)) {
  if (file_.empty()) return;
  // Taken because read_from_disk expects mutex_ to be held.
  const std::lock_guard lock(mutex_);
  if (std::optional<SongRecord> songs = read_from_disk()) songs_ = std::move(*songs);
}

std::optional<SongRecord> SavedSongs::read_from_disk() {
  RecordRead read = read_record_file(file_);
  switch (read.outcome) {
    case RecordRead::Outcome::read:
      return std::move(read.songs);
    case RecordRead::Outcome::missing:
      return SongRecord{};
    case RecordRead::Outcome::unreadable:
      warning_ = join_text(gbk_literal(u8"无法读取已保存歌曲记录："), utf8_to_text(file_));
      return std::nullopt;
    case RecordRead::Outcome::damaged:
      break;
  }
  const std::string damaged = file_ + ".damaged";
  warning_ = move_file(file_, damaged)
                 ? join_text(gbk_literal(u8"已保存歌曲记录已损坏，已另存为 "),
                             utf8_to_text(damaged), gbk_literal(u8"，重新开始记录。"))
                 : gbk_literal(u8"已保存歌曲记录已损坏，重新开始记录。");
  return SongRecord{};
}

std::optional<std::string> SavedSongs::saved_file(std::string_view link) const {
  SavedSong song;
  {
    // The entry is copied under the lock and the file is checked after the lock is released, so
    // other workers do not wait on a stat call.
    const std::lock_guard lock(mutex_);
    const auto entry = songs_.find(link);
    if (entry == songs_.end()) return std::nullopt;
    song = entry->second;
  }
  // An empty optional never equals song.file, so a missing file also means the song is fetched
  // again.
  if (regular_file_state(song.path) != song.file) return std::nullopt;
  return std::move(song.path);
}

void SavedSongs::remember(std::string_view link, const std::string& saved_path) {
  if (file_.empty() || link.empty()) return;
  std::optional<SavedSong> song = song_saved_at(saved_path);
  if (!song) return;
  const std::lock_guard lock(mutex_);
  std::optional<SongRecord> record = read_from_disk();
  // When the disk record cannot be read, the song is kept in memory only and nothing is written,
  // so that file stays untouched.
  if (!record) {
    songs_.insert_or_assign(std::string(link), std::move(*song));
    return;
  }
  // This process's entries join the disk's, with the later save winning, so songs other processes
  // wrote meanwhile are kept.
  merge_into(*record, songs_);
  // The new song replaces any entry for this link, whatever its time.
  record->insert_or_assign(std::string(link), std::move(*song));
  songs_ = std::move(*record);
  // songs_ already holds the merged record, even if this write fails.
  if (const std::optional<int> error = write_record_file(file_, songs_)) {
    warning_ = join_text(gbk_literal(u8"无法写入已保存歌曲记录："), utf8_to_text(file_),
                         gbk_literal(u8"（"), system_error_words(*error), gbk_literal(u8"）"));
  }
}

Text SavedSongs::warning() const {
  // Locked because workers calling remember may be writing warning_ at the same moment.
  const std::lock_guard lock(mutex_);
  return warning_;
}
