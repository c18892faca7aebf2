/*
 * Picks the name a new song is saved under so that an earlier, different recording stays: the
 * plain name first, then " (2)", " (3)" and on, each ending ".mp3", until one is free or already
 * holds exactly the new song's bytes. Files are compared by size first, then piece by piece, and
 * numbered names are trimmed to 255 bytes without splitting a UTF-8 character.
 */
#include "app/command/keep_both.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/command/file_system_path.h"

namespace {

constexpr std::size_t longest_file_name = 255;  // bytes of UTF-8
constexpr std::string_view extension = ".mp3";
constexpr std::size_t comparison_piece = 64 * 1024;

bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::string path_in(const std::string& directory, const std::string& file_name) {
  return directory.empty() ? file_name : directory + "/" + file_name;
}

// Reads up to `buffer.size()` bytes; the count read, which is short only at the end or on an
// error (told apart by the stream's state).
std::size_t read_piece(std::ifstream& file, std::vector<char>& buffer) {
  file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  return static_cast<std::size_t>(file.gcount());
}

}  // namespace

std::string numbered_file_name(std::string_view file_name, int number) {
  std::string_view title = file_name;
  if (title.ends_with(extension)) title.remove_suffix(extension.size());
  const std::string suffix = " (" + std::to_string(number) + ")" + std::string(extension);
  const std::size_t room = longest_file_name - suffix.size();
  if (title.size() > room) {
    // Backs up to a lead byte so the cut falls between characters: with the 8-byte suffix "
    // (2).mp3", room is 247, and if byte 247 continues a character begun at 246, the title keeps
    // 246 bytes.
    std::size_t cut = room;
    while (cut > 0 && is_continuation_byte(title[cut])) --cut;
    title = title.substr(0, cut);
  }
  return std::string(title) + suffix;
}

bool same_file_content(const std::string& first_path, const std::string& second_path) {
  std::error_code first_error;
  std::error_code second_error;
  const auto first_size = std::filesystem::file_size(file_system_path(first_path), first_error);
  const auto second_size =
      std::filesystem::file_size(file_system_path(second_path), second_error);
  // Different sizes, or a size that cannot be read, count as different content without opening
  // either file.
  if (first_error || second_error || first_size != second_size) return false;

  std::ifstream first(file_system_path(first_path), std::ios::binary);
  std::ifstream second(file_system_path(second_path), std::ios::binary);
  if (!first || !second) return false;
  std::vector<char> first_piece(comparison_piece);
  std::vector<char> second_piece(comparison_piece);
  while (true) {
    const std::size_t first_count = read_piece(first, first_piece);
    const std::size_t second_count = read_piece(second, second_piece);
    if (first.bad() || second.bad() || first_count != second_count) return false;
    if (!std::equal(first_piece.begin(), first_piece.begin() + first_count, second_piece.begin())) {
      return false;
    }
    // A short read marks the end, and equal sizes mean both must be at it: two 128 KiB files read
    // two full pieces, then 0 bytes each with eof set, and compare equal.
    if (first_count < comparison_piece) return first.eof() && second.eof();
  }
}

std::string keep_both_file_name(const std::string& directory, std::string_view file_name,
                                const std::string& new_song) {
  std::string candidate(file_name);
  for (int number = 2;; ++number) {
    std::error_code error;
    const std::filesystem::path path = file_system_path(path_in(directory, candidate));
    // symlink_status does not follow links, so a link, even a broken one, makes its name taken.
    const auto status = std::filesystem::symlink_status(path, error);
    // A name whose state cannot be learned is taken: saving there then fails, and says so,
    // instead of this search going on for ever.
    if (error || !std::filesystem::exists(status)) return candidate;
    // The same bytes are already under this name, so the name is reused rather than a copy kept.
    if (same_file_content(path_in(directory, candidate), new_song)) return candidate;
    candidate = numbered_file_name(file_name, number);
  }
}
