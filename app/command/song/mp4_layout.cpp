#include "app/command/song/mp4_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string_view>

#include "app/command/disk/file_system_path.h"

namespace {

// Boxes whose payload is more boxes, as TagLib reads them ("meta" after 4 bytes of version
// and flags).
constexpr std::array<std::string_view, 10> containers = {"moov", "udta", "mdia", "meta", "ilst",
                                                         "stbl", "minf", "moof", "traf", "trak"};

// Real files nest five or six deep; TagLib reads the tree recursively.
constexpr int deepest_nesting = 16;

constexpr std::size_t comparison_piece = 64 * 1024;
constexpr std::uint32_t offsets_per_piece = 8192;

std::uint64_t big_endian(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value << 8 | bytes[i];
  return value;
}

class FileReader {
 public:
  explicit FileReader(const std::string& path) : file_(file_system_path(path), std::ios::binary) {}

  bool is_open() const { return file_.is_open(); }

  std::uint64_t size() {
    file_.seekg(0, std::ios::end);
    const auto end = file_.tellg();
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
  }

  // All `size` bytes at `position`, or false.
  bool read_at(std::uint64_t position, void* out, std::size_t size) {
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(position));
    file_.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return file_.gcount() == static_cast<std::streamsize>(size);
  }

 private:
  std::ifstream file_;
};

class TreeReader {
 public:
  TreeReader(FileReader& file, Mp4Layout& layout) : file_(file), layout_(layout) {}

  bool has_movie() const { return has_movie_; }

  // Reads the boxes that fill [start, end); false when one does not fit.
  bool read_boxes(std::uint64_t start, std::uint64_t end, int depth) {
    if (depth > deepest_nesting) return false;
    std::uint64_t position = start;
    while (position < end) {
      // TagLib ignores a tail of the file too short for a box header; inside a box it would
      // read a header past the box's end.
      if (end - position < 8) return depth == 0;
      std::uint8_t header[16];
      if (!file_.read_at(position, header, 8)) return false;
      std::uint64_t size = big_endian(header, 4);
      std::uint64_t header_size = 8;
      if (size == 1) {  // the size follows as 64 bits
        header_size = 16;
        if (end - position < header_size || !file_.read_at(position + 8, header + 8, 8)) {
          return false;
        }
        size = big_endian(header + 8, 8);
      }
      if (size < header_size || size > end - position) return false;  // size 0 included
      const std::string_view type(reinterpret_cast<const char*>(header + 4), 4);
      if (!read_box(type, position + header_size, position + size, depth)) return false;
      position += size;
    }
    return true;
  }

 private:
  bool read_box(std::string_view type, std::uint64_t payload, std::uint64_t end, int depth) {
    if (depth == 0 && type == "moov") has_movie_ = true;
    if (depth == 0 && type == "mdat") layout_.media_data.push_back({payload, end - payload});
    if (type == "stco") return read_offset_table(payload, end, 4);
    if (type == "co64") return read_offset_table(payload, end, 8);
    if (std::find(containers.begin(), containers.end(), type) == containers.end()) return true;
    const std::uint64_t children = payload + (type == "meta" ? 4 : 0);
    return children <= end && read_boxes(children, end, depth + 1);
  }

  // Version and flags, the entry count, then the entries, which must fit the box.
  bool read_offset_table(std::uint64_t payload, std::uint64_t end, std::uint32_t entry_size) {
    std::uint8_t head[8];
    if (end - payload < sizeof head || !file_.read_at(payload, head, sizeof head)) return false;
    const auto count = static_cast<std::uint32_t>(big_endian(head + 4, 4));
    const std::uint64_t entries_start = payload + sizeof head;
    if (std::uint64_t{count} * entry_size > end - entries_start) return false;
    layout_.offset_tables.push_back({entries_start, count, entry_size});
    return true;
  }

  FileReader& file_;
  Mp4Layout& layout_;
  bool has_movie_ = false;
};

bool same_bytes(FileReader& first, std::uint64_t first_start, FileReader& second,
                std::uint64_t second_start, std::uint64_t size) {
  std::vector<std::uint8_t> first_piece(comparison_piece);
  std::vector<std::uint8_t> second_piece(comparison_piece);
  for (std::uint64_t done = 0; done < size;) {
    const auto piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(comparison_piece, size - done));
    if (!first.read_at(first_start + done, first_piece.data(), piece) ||
        !second.read_at(second_start + done, second_piece.data(), piece) ||
        !std::equal(first_piece.begin(), first_piece.begin() + static_cast<std::ptrdiff_t>(piece),
                    second_piece.begin())) {
      return false;
    }
    done += piece;
  }
  return true;
}

// Reads `count` entries of `table` from entry `first` on into `offsets`; false when they
// cannot be read.
bool read_offsets(FileReader& file, const Mp4Layout::OffsetTable& table, std::uint32_t first,
                  std::uint32_t count, std::vector<std::uint64_t>& offsets) {
  std::vector<std::uint8_t> bytes(std::size_t{count} * table.entry_size);
  const std::uint64_t start = table.entries_start + std::uint64_t{first} * table.entry_size;
  if (!file.read_at(start, bytes.data(), bytes.size())) return false;
  offsets.resize(count);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    offsets[i] = big_endian(bytes.data() + i * table.entry_size, table.entry_size);
  }
  return true;
}

// Where `offset` (into the received file) should lie in the tagged file: moved with the
// media data it points into. Nullopt for an offset outside all media data, which no audio
// is read from. The media data lie in the order of the file, so the one that may hold the
// offset is found by halving.
std::optional<std::uint64_t> moved_offset(std::uint64_t offset, const Mp4Layout& received,
                                          const Mp4Layout& tagged) {
  const std::vector<Mp4Layout::Span>& spans = received.media_data;
  const auto after = std::upper_bound(
      spans.begin(), spans.end(), offset,
      [](std::uint64_t value, const Mp4Layout::Span& span) { return value < span.start; });
  if (after == spans.begin()) return std::nullopt;
  const Mp4Layout::Span& span = *std::prev(after);
  if (offset - span.start >= span.size) return std::nullopt;
  const auto index = static_cast<std::size_t>(std::prev(after) - spans.begin());
  return tagged.media_data[index].start + (offset - span.start);
}

// The tables are read a piece at a time, so memory stays small whatever they claim.
bool same_chunk_offsets(FileReader& received_file, const Mp4Layout& received,
                        FileReader& tagged_file, const Mp4Layout& tagged) {
  if (received.offset_tables.size() != tagged.offset_tables.size()) return false;
  std::vector<std::uint64_t> before;
  std::vector<std::uint64_t> after;
  for (std::size_t i = 0; i < received.offset_tables.size(); ++i) {
    const Mp4Layout::OffsetTable& before_table = received.offset_tables[i];
    const Mp4Layout::OffsetTable& after_table = tagged.offset_tables[i];
    if (before_table.count != after_table.count) return false;
    for (std::uint32_t first = 0; first < before_table.count; first += offsets_per_piece) {
      const std::uint32_t count = std::min(offsets_per_piece, before_table.count - first);
      if (!read_offsets(received_file, before_table, first, count, before) ||
          !read_offsets(tagged_file, after_table, first, count, after)) {
        return false;
      }
      for (std::size_t entry = 0; entry < count; ++entry) {
        const auto expected = moved_offset(before[entry], received, tagged);
        if (expected && *expected != after[entry]) return false;
      }
    }
  }
  return true;
}

}  // namespace

std::optional<Mp4Layout> read_mp4_layout(const std::string& path) {
  FileReader file(path);
  if (!file.is_open()) return std::nullopt;
  Mp4Layout layout;
  layout.file_size = file.size();
  TreeReader tree(file, layout);
  if (!tree.read_boxes(0, layout.file_size, 0) || !tree.has_movie() || layout.media_data.empty()) {
    return std::nullopt;
  }
  return layout;
}

bool same_mp4_audio(const std::string& received_path, const Mp4Layout& received,
                    const std::string& tagged_path, const Mp4Layout& tagged) {
  if (received.media_data.size() != tagged.media_data.size()) return false;
  FileReader received_file(received_path);
  FileReader tagged_file(tagged_path);
  for (std::size_t i = 0; i < received.media_data.size(); ++i) {
    const Mp4Layout::Span& before = received.media_data[i];
    const Mp4Layout::Span& after = tagged.media_data[i];
    if (before.size != after.size ||
        !same_bytes(received_file, before.start, tagged_file, after.start, before.size)) {
      return false;
    }
  }
  return same_chunk_offsets(received_file, received, tagged_file, tagged);
}
