#pragma once
// Turns a media body, as it arrives, into the bytes of the saved song. Its first bytes
// decide its type (and refuse a web page sent in its place); an MP3 gets its ID3v2.3 tag in
// front of its audio frames, merged with any ID3v2 tag the body starts with, so the song is
// written once, tag and all. An MP4's tags go into a copy of the finished file. The audio
// bytes pass unchanged, and whatever tagging cannot do leaves the song as received.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/command/song/song_tags.h"
#include "app/command/song/song_type.h"

class SongStream {
 public:
  using Output = std::function<bool(const std::uint8_t* data, std::size_t size)>;

  // `tags` (may be null: the song stays as received) must outlive the stream; `output` takes
  // the song's bytes in order and may refuse them.
  SongStream(const SongTags* tags, Output output);

  // Takes the next piece of the body; false when `output` refused or the body is a web page.
  bool take(const std::uint8_t* data, std::size_t size);
  // After the last piece: sends what was held back. False as for take().
  bool end();

  bool is_web_page() const { return web_page_; }
  // Known before the first byte goes to `output`.
  SongType type() const { return type_; }
  // Whether the song's bytes are final as they go out, or the finished file still gets the
  // tags (an MP4's, see tagged_mp4_copy).
  bool tags_after_end() const { return tags_ != nullptr && type_ == SongType::mp4; }

 private:
  enum class Stage { deciding, reading_tag, passing };

  bool decide(bool at_end);
  bool send_tagged_head(bool at_end);
  bool send(const std::uint8_t* data, std::size_t size);

  const SongTags* tags_;
  Output output_;
  Stage stage_ = Stage::deciding;
  std::vector<std::uint8_t> head_;  // held back until the type, or the whole ID3v2 tag, is in
  std::size_t tag_size_ = 0;        // of the ID3v2 tag the body starts with
  SongType type_ = SongType::unknown;
  bool web_page_ = false;
};
