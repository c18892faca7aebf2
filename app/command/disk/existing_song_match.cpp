#include "app/command/disk/existing_song_match.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/command/disk/file_system_path.h"

namespace {

constexpr std::size_t copy_piece = 64 * 1024;

// Reads up to `size` bytes into `buffer`; the count read.
std::size_t read_into(std::ifstream& file, std::vector<char>& buffer, std::size_t size) {
  buffer.resize(size);
  file.read(buffer.data(), static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(file.gcount());
}

}  // namespace

ExistingSongMatch::ExistingSongMatch(const std::string& path) : path_(path) {
  // Only a regular file: opening a pipe or a device by that name could block or read
  // without end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file_system_path(path_), error)) return;
  song_.open(file_system_path(path_), std::ios::binary);
  matching_ = song_.is_open();
}

bool ExistingSongMatch::continues_with(const std::uint8_t* data, std::size_t size) {
  if (!matching_) return false;
  matching_ = read_into(song_, piece_, size) == size && std::memcmp(piece_.data(), data, size) == 0;
  if (matching_) {
    matched_ += size;
  } else {
    song_.close();
  }
  return matching_;
}

bool ExistingSongMatch::whole_song_matches() {
  return matching_ && matched_ > 0 && song_.peek() == std::ifstream::traits_type::eof() &&
         !song_.bad();
}

bool ExistingSongMatch::copy_matched_to(TemporaryFile& file) {
  // The new file goes its own way from here: the saved song is no longer held open (on
  // Windows an open file could not be replaced).
  song_.close();
  matching_ = false;
  if (matched_ == 0) return true;
  std::ifstream song(file_system_path(path_), std::ios::binary);
  for (std::uint64_t left = matched_; left > 0;) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, copy_piece));
    if (read_into(song, piece_, size) != size ||
        !file.write(reinterpret_cast<const std::uint8_t*>(piece_.data()), size)) {
      return false;
    }
    left -= size;
  }
  return true;
}
