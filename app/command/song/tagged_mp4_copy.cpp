/*
 * Builds a tagged copy of a received MP4 file. It checks the box layout, copies the bytes into a
 * temporary file, tags that file inside finish_writing, then re-reads the layout and compares the
 * audio. On any failure it returns null, and the temporary file's destructor removes the copy.
 */
#include "app/command/song/tagged_mp4_copy.h"

#include <fstream>
#include <vector>

#include "app/command/disk/file_system_path.h"
#include "app/command/song/mp4_layout.h"
#include "app/command/song/mp4_tags.h"

namespace {

constexpr std::size_t copy_piece = 256 * 1024;

bool copy_content(const std::string& path, TemporaryFile& copy) {
  std::ifstream file(file_system_path(path), std::ios::binary);
  std::vector<char> piece(copy_piece);
  while (file) {
    file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto size = static_cast<std::size_t>(file.gcount());
    if (!copy.write(reinterpret_cast<const std::uint8_t*>(piece.data()), size)) return false;
  }
  // The loop ends on end of file or a read error, and only end of file means a whole copy. A file
  // that failed to open returns false.
  return file.eof();
}

}  // namespace

std::unique_ptr<TemporaryFile> tagged_mp4_copy(const std::string& received_path,
                                               const std::string& target, const SongTags& tags) {
  const std::optional<Mp4Layout> received = read_mp4_layout(received_path);
  if (!received) return nullptr;
  auto copy = std::make_unique<TemporaryFile>(target);
  if (!copy->is_open() || !copy_content(received_path, *copy)) return nullptr;
  bool tagged = false;
  const auto tag_copy = [&](const std::string& path) {
    if (!tag_mp4_file(path, tags)) return;
    // What the disk refused during the save shows here: TagLib does not report it.
    const std::optional<Mp4Layout> layout = read_mp4_layout(path);
    tagged = layout && same_mp4_audio(received_path, *received, path, *layout);
  };
  // tag_copy runs after the pending bytes are flushed and before fsync, so the tagged bytes are
  // the ones synced.
  if (!copy->finish_writing(tag_copy) || !tagged) return nullptr;
  return copy;
}
