#pragma once
// Follows a download against the song already saved under the same name, piece by piece as
// the bytes arrive, so that saving the same recording again writes nothing: while every
// byte so far matches, the new file need not exist; at the first difference the bytes that
// matched are copied into it, and it takes the rest as they come.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/command/disk/temporary_file.h"

class ExistingSongMatch {
 public:
  // Follows the regular file at `path` (a path as the file system takes it); when there is
  // none, or it cannot be read, nothing matches.
  explicit ExistingSongMatch(const std::string& path);

  // Whether every byte so far, these included, matches the saved song; false from the first
  // difference on.
  bool continues_with(const std::uint8_t* data, std::size_t size);
  // After the last piece: whether the saved song holds exactly the bytes that came, and
  // some came.
  bool whole_song_matches();
  std::uint64_t matched_bytes() const { return matched_; }
  // Appends the bytes that matched to `file`, read again from the saved song, and stops
  // following it; false when reading or writing fails.
  bool copy_matched_to(TemporaryFile& file);

 private:
  std::string path_;
  std::ifstream song_;
  bool matching_ = false;
  std::uint64_t matched_ = 0;
  std::vector<char> piece_;
};
