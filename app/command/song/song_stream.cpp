/*
 * Holds the body's first bytes in head_ until decide can tell its type. It then either passes
 * everything straight to output, or, for an MP3 with tags to add, holds on until the whole leading
 * ID3v2 tag is in and sends the rebuilt tag before the rest. stage_ only moves forward: deciding,
 * reading_tag, passing.
 */
#include "app/command/song/song_stream.h"

#include <span>
#include <utility>

#include "app/command/song/id3_tag.h"

namespace {

// A tag the body starts with that is larger than this is not waited for: the song is saved
// as received.
constexpr std::size_t largest_tag_read = 16 * 1024 * 1024;

bool has_anything(const SongTags& tags) {
  return !tags.title.empty() || !tags.artist.empty() || !tags.cover.bytes.empty();
}

}  // namespace

SongStream::SongStream(const SongTags* tags, Output output)
    : tags_(tags != nullptr && has_anything(*tags) ? tags : nullptr), output_(std::move(output)) {}

bool SongStream::take(const std::uint8_t* data, std::size_t size) {
  if (stage_ == Stage::passing) return send(data, size);
  head_.insert(head_.end(), data, data + size);
  return stage_ == Stage::deciding ? decide(false) : send_tagged_head(false);
}

bool SongStream::end() {
  if (stage_ == Stage::passing) return true;
  return stage_ == Stage::deciding ? decide(true) : send_tagged_head(true);
}

bool SongStream::decide(bool at_end) {
  const std::size_t blanks = leading_blanks(head_);
  // Waits for deciding_bytes past the leading blanks, unless the blanks reach most_leading_blanks
  // or the body has ended.
  if (!at_end && blanks < most_leading_blanks && head_.size() < blanks + deciding_bytes) {
    return true;  // the first bytes are not all in yet
  }
  web_page_ = starts_like_web_page(head_);
  if (web_page_) return false;
  type_ = song_type(head_);
  if (tags_ == nullptr || type_ != SongType::mp3) {
    stage_ = Stage::passing;
    const std::vector<std::uint8_t> head = std::exchange(head_, {});
    return send(head.data(), head.size());
  }
  // With no valid ID3v2 header the size is 0, and a fresh tag goes in front of the whole head.
  tag_size_ = id3v2_tag_size(head_).value_or(0);
  stage_ = Stage::reading_tag;
  return send_tagged_head(at_end);
}

bool SongStream::send_tagged_head(bool at_end) {
  // A tag over largest_tag_read, or a body ending before its tag is complete, is not waited for
  // and goes out as received.
  if (head_.size() < tag_size_ && tag_size_ <= largest_tag_read && !at_end) return true;
  stage_ = Stage::passing;
  const std::vector<std::uint8_t> head = std::exchange(head_, {});
  std::string tag;
  if (head.size() >= tag_size_ && tag_size_ <= largest_tag_read) {
    tag = id3v2_3_tag(std::span(head).first(tag_size_), *tags_);
  }
  if (tag.empty()) return send(head.data(), head.size());  // as received
  return send(reinterpret_cast<const std::uint8_t*>(tag.data()), tag.size()) &&
         send(head.data() + tag_size_, head.size() - tag_size_);
}

bool SongStream::send(const std::uint8_t* data, std::size_t size) {
  return size == 0 || output_(data, size);
}
