/*
 * Chooses the name a new song is saved under beside the files already in its folder: the plain
 * name, or the numbered names after it, stopping at the first that is free or already holds
 * identical bytes. same_file_content compares the sizes first and then reads both files piece by
 * piece. keep_both_file_name calls it for each name found taken, and calls numbered_file_name for
 * the next one to try.
 */
#include "app/command/disk/keep_both.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/command/disk/file_name_length.h"
#include "app/command/disk/file_system_path.h"
#include "app/command/disk/path_separator.h"

namespace {

constexpr std::size_t comparison_piece = 64 * 1024;

// Reads up to `buffer.size()` bytes; the count read, which is short only at the end or on an
// error (told apart by the stream's state).
std::size_t read_piece(std::ifstream& file, std::vector<char>& buffer) {
  file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  return static_cast<std::size_t>(file.gcount());
}

}  // namespace

std::string numbered_file_name(std::string_view file_name, int number) {
  // rfind gives npos when there is no dot, and min turns that into the size, so the whole name is
  // the title and the extension is empty: "song" with 2 gives "song (2)".
  const std::size_t dot = std::min(file_name.rfind('.'), file_name.size());
  std::string title(file_name.substr(0, dot));
  const std::string suffix = " (" + std::to_string(number) + ")" + std::string(file_name.substr(dot));
  // "a.mp3" with 3 gives the 8-byte suffix " (3).mp3", so the title may keep 247 bytes.
  shorten_utf8(title, longest_file_name - suffix.size());
  return title + suffix;
}

bool same_file_content(const std::string& first_path, const std::string& second_path) {
  std::error_code first_error;
  std::error_code second_error;
  const auto first_size = std::filesystem::file_size(file_system_path(first_path), first_error);
  const auto second_size =
      std::filesystem::file_size(file_system_path(second_path), second_error);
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
    // A short read means the stream stopped; only when both reached their end are the files equal,
    // otherwise an error cut the read.
    if (first_count < comparison_piece) return first.eof() && second.eof();
  }
}

std::string keep_both_file_name(const std::string& folder, std::string_view file_name,
                                const std::string& new_song) {
  std::string candidate(file_name);
  // Numbering starts at 2, since the plain name counts as the first.
  for (int number = 2;; ++number) {
    std::error_code error;
    const std::filesystem::path path = file_system_path(path_in(folder, candidate));
    // symlink_status looks at a link itself, so a link that points nowhere still counts as taken.
    const auto status = std::filesystem::symlink_status(path, error);
    // A name whose state cannot be learned is taken: saving there then fails, and says so,
    // instead of this search going on for ever.
    if (error || !std::filesystem::exists(status)) return candidate;
    if (same_file_content(path_in(folder, candidate), new_song)) return candidate;
    candidate = numbered_file_name(file_name, number);
  }
}
