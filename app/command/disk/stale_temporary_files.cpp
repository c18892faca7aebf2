/*
 * Deletes the temporary files a crash left in a save folder, once for each folder in a run. A name
 * must be the prefix followed by six to eight ASCII letters or digits, and only regular files last
 * written more than 24 hours ago are removed. A process-wide set, guarded by a mutex, remembers
 * the folders already walked, so later saves to the same folder skip the walk.
 */
#include "app/command/disk/stale_temporary_files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

#include "app/command/disk/file_system_path.h"

namespace {

constexpr std::string_view temporary_prefix = ".songsaver-";
constexpr auto stale_after = std::chrono::hours(24);

bool is_temporary_name(const std::string& name) {
  if (!name.starts_with(temporary_prefix)) return false;
  const std::string_view rest = std::string_view(name).substr(temporary_prefix.size());
  return rest.size() >= 6 && rest.size() <= 8 && std::all_of(rest.begin(), rest.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
         });
}

// Whether `folder` is looked at for the first time this run.
bool first_look(const std::string& folder) {
  static std::mutex guard;
  static std::set<std::string> looked_at;
  const std::lock_guard lock(guard);
  return looked_at.insert(folder).second;
}

}  // namespace

void remove_stale_temporary_files(const std::string& folder) {
  if (!first_look(folder)) return;
  namespace fs = std::filesystem;
  std::error_code error;
  // On failure the error stops the loop below before any entry is read.
  fs::directory_iterator entries(file_system_path(folder.empty() ? "." : folder), error);
  const auto oldest_kept = fs::file_time_type::clock::now() - stale_after;
  // increment(error) ends the walk at the first error instead of throwing.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::directory_entry& entry = *entries;
    const std::u8string name = entry.path().filename().u8string();
    if (!is_temporary_name(std::string(name.begin(), name.end()))) continue;
    std::error_code status_error;
    std::error_code time_error;
    // symlink_status keeps links out: a plain file is removed, never what a link points at.
    const bool regular = entry.symlink_status(status_error).type() == fs::file_type::regular;
    const auto written = entry.last_write_time(time_error);
    if (!status_error && !time_error && regular && written < oldest_kept) {
      std::error_code ignored;  // another run may have removed it first
      fs::remove(entry.path(), ignored);
    }
  }
}
