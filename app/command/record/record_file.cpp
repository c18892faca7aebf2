/*
 * Reads the record file in bounded pieces and parses it, renames files, and writes the record
 * through a temporary file after making any missing folders private. read_record_file sorts each
 * failure into an Outcome, so the caller can tell a missing record from an unreadable or damaged
 * one.
 */
#include "app/command/record/record_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/command/disk/file_system_path.h"
#include "app/command/disk/temporary_file.h"

namespace {

// The bound is checked after each piece, so at most one piece more than largest_record is ever
// held.
constexpr std::size_t read_piece = 64 * 1024;

// Makes `folder` and the folders above it that are missing, each open to its owner
// alone: what songs a user saved is nobody else's business. A failure shows when the
// record is written.
void make_private_folder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Stops at an empty path, at a root (which is its own parent) and at a folder that exists, so
  // the recursion climbs only over missing folders.
  if (folder.empty() || folder == folder.parent_path() || fs::exists(folder, error)) return;
  make_private_folder(folder.parent_path());
  // Permissions are narrowed only on folders this call made, never on ones already there.
  if (fs::create_directory(folder, error)) fs::permissions(folder, fs::perms::owner_all, error);
}

}  // namespace

RecordRead read_record_file(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path file = file_system_path(path);
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  // Tested before the error, so a missing file is never reported as unreadable.
  if (status.type() == fs::file_type::not_found) return {RecordRead::Outcome::missing};
  // Not even opened otherwise: a pipe would never end.
  if (error || status.type() != fs::file_type::regular) return {RecordRead::Outcome::unreadable};

  std::ifstream stream(file, std::ios::binary);
  if (!stream) return {RecordRead::Outcome::unreadable};
  std::string text;
  std::vector<char> piece(read_piece);
  do {
    stream.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    // gcount is the byte count of this read, short at the end of the file, where the stream turns
    // false and the loop ends.
    text.append(piece.data(), static_cast<std::size_t>(stream.gcount()));
    if (text.size() > largest_record) return {RecordRead::Outcome::damaged};
  } while (stream);
  // Reaching the end of the file sets failbit too, so only badbit marks a real read error.
  if (stream.bad()) return {RecordRead::Outcome::unreadable};

  std::optional<SongRecord> songs = parse_record(text);
  if (!songs) return {RecordRead::Outcome::damaged};
  return {RecordRead::Outcome::read, std::move(*songs)};
}

bool move_file(const std::string& path, const std::string& new_path) {
  std::error_code error;
  std::filesystem::rename(file_system_path(path), file_system_path(new_path), error);
  return !error;
}

std::optional<int> write_record_file(const std::string& path, const SongRecord& songs) {
  make_private_folder(file_system_path(path).parent_path());
  const std::string text = record_text(songs);
  TemporaryFile file(path);
  if (file.is_open() &&
      file.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) &&
      file.put_in_place()) {
    return std::nullopt;
  }
  // Reached when opening, writing or placing failed; error gives the code for that step.
  return file.error();
}
