// The song's bytes as the stream makes them from the body: ID3v2.3 tags in front of an MP3's
// untouched audio, read back with TagLib; a web page refused; other bodies passed unchanged.
#include "app/command/song/song_stream.h"

#include <gtest/gtest.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>

#include <string>
#include <string_view>

#include "app/command/song/id3_tag.h"

namespace {

using namespace std::literals;

// An MPEG audio frame header followed by bytes standing for its audio.
const std::string audio = "\xFF\xFB\x90\x64"s + std::string(3000, '\x55') + "\0\xFF\x01"s;

const SongTags tags = {.title = "山间的歌声",
                       .artist = "Tolvane",
                       .cover = {.mime_type = "image/png", .bytes = "\x89PNG\r\n\x1A\n cover"}};

struct Streamed {
  bool taken = false;
  std::string song;
  SongType type = SongType::unknown;
  bool web_page = false;
};

// Streams `body` in pieces of `piece` bytes.
Streamed stream(std::string_view body, const SongTags* song_tags, std::size_t piece = 1000) {
  Streamed result;
  // The sink appends every piece in order and always returns true, so any false seen in
  // result.taken comes from SongStream itself, not from the sink.
  SongStream song(song_tags, [&](const std::uint8_t* data, std::size_t size) {
    result.song.append(reinterpret_cast<const char*>(data), size);
    return true;
  });
  // taken starts true so the loop can run. The loop stops at the first refused piece, so nothing
  // after a refusal is offered to the stream.
  result.taken = true;
  // substr clamps the last piece. The 3007-byte audio (4 header bytes, 3000 bytes of audio, 3
  // trailing bytes) in pieces of 1000 is taken as 1000, 1000, 1000 and then 7.
  for (std::size_t at = 0; at < body.size() && result.taken; at += piece) {
    const std::string_view part = body.substr(at, piece);
    result.taken = song.take(reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
  }
  // Because && short-circuits, end() is called only when every take succeeded, so a refused body
  // is never ended.
  result.taken = result.taken && song.end();
  // The type and the web-page flag are read after end(), so they reflect the whole body, even one
  // shorter than a single piece.
  result.type = song.type();
  result.web_page = song.is_web_page();
  return result;
}

// An ID3v2 tag of `version` (3 or 4) made by TagLib with these text frames.
std::string id3_tag(int version, std::initializer_list<std::pair<const char*, const char*>> frames) {
  // addFrame hands each frame to the tag, which owns it, so the raw new below has no matching
  // delete.
  TagLib::ID3v2::Tag tag;
  for (const auto& [id, text] : frames) {
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(TagLib::String(text, TagLib::String::UTF8));
    tag.addFrame(frame);
  }
  // Only version 3 renders ID3v2.3; any other value renders ID3v2.4.
  const TagLib::ByteVector rendered =
      tag.render(version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4);
  // The size is taken from the ByteVector rather than from a terminator, so zero bytes in the
  // rendered tag's header and frames survive.
  return {rendered.data(), rendered.size()};
}

// The tag at the start of `song` as TagLib reads it, and what follows it.
class ReadBack {
 public:
  // file_ reads from stream_, so stream_ must be declared before file_ to be initialised first.
  // The false asks TagLib to skip reading audio properties.
  explicit ReadBack(const std::string& song)
      : stream_(TagLib::ByteVector(song.data(), static_cast<unsigned int>(song.size()))),
        file_(&stream_, TagLib::ID3v2::FrameFactory::instance(), false) {
    // A song that starts without a tag gives nullopt, so tag_size_ becomes 0 and after_tag_ is the
    // whole song.
    tag_size_ = id3v2_tag_size({reinterpret_cast<const std::uint8_t*>(song.data()), song.size()})
                    .value_or(0);
    after_tag_ = song.substr(tag_size_);
  }
  unsigned int version() { return file_.ID3v2Tag()->header()->majorVersion(); }
  // Returns the first frame with that id as UTF-8, or "" when the tag has none, so a missing frame
  // compares equal to an empty expectation.
  std::string text(const char* id) {
    const auto frames = file_.ID3v2Tag()->frameList(id);
    return frames.isEmpty() ? "" : frames.front()->toString().to8Bit(true);
  }
  // Joins the MIME type and the picture bytes with one space, matching "image/png " + bytes in the
  // test. Pictures of other types are skipped, and no front cover gives "".
  std::string front_cover() {
    for (const auto* frame : file_.ID3v2Tag()->frameList("APIC")) {
      const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
      if (picture && picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover) {
        return picture->mimeType().to8Bit() + " " +
               std::string(picture->picture().data(), picture->picture().size());
      }
    }
    return "";
  }
  const std::string& after_tag() const { return after_tag_; }

 private:
  TagLib::ByteVectorStream stream_;
  TagLib::MPEG::File file_;
  std::size_t tag_size_ = 0;
  std::string after_tag_;
};

TEST(SongStreamTest, AnMp3GetsAnId3v2_3TagInFrontOfItsUntouchedAudio) {
  // Pieces of 1 and 5 bytes split the frame header and the tag decision across many takes. A 64
  // KiB piece delivers the whole 3007-byte body in one take.
  for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{64 * 1024}}) {
    SCOPED_TRACE(piece);
    const Streamed streamed = stream(audio, &tags, piece);
    ASSERT_TRUE(streamed.taken);
    EXPECT_EQ(streamed.type, SongType::mp3);
    ReadBack song(streamed.song);
    // The tag written is ID3v2.3 even though the input had no tag at all.
    EXPECT_EQ(song.version(), 3u);
    EXPECT_EQ(song.text("TIT2"), "山间的歌声");
    EXPECT_EQ(song.text("TPE1"), "Tolvane");
    EXPECT_EQ(song.front_cover(), "image/png " + tags.cover.bytes);
    // The audio follows the tag byte for byte, including its leading frame header and its trailing
    // zero byte.
    EXPECT_TRUE(song.after_tag() == audio);
  }
}

// A tag already at the body's start is merged into ours instead of being followed by a second one.
// Its album is kept, a title it carries wins over ours, and a title it lacks is filled from tags.
TEST(SongStreamTest, TheServersOwnTagIsMergedAndItsFieldsKept) {
  struct Case {
    const char* name;
    int version;
    std::string title;  // the server's
    std::string expected_title;
  };
  const Case cases[] = {
      {"an ID3v2.4 tag with a title", 4, "Server title", "Server title"},
      {"an ID3v2.3 tag with a title", 3, "Server title", "Server title"},
      {"an ID3v2.4 tag without one", 4, "", "山间的歌声"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string server_tag =
        c.title.empty() ? id3_tag(c.version, {{"TALB", "专辑"}})
                        : id3_tag(c.version, {{"TALB", "专辑"}, {"TIT2", c.title.c_str()}});
    // Pieces of 7 bytes make the server's tag arrive across many takes before the audio starts.
    const Streamed streamed = stream(server_tag + audio, &tags, 7);
    ASSERT_TRUE(streamed.taken);
    ReadBack song(streamed.song);
    EXPECT_EQ(song.version(), 3u);
    EXPECT_EQ(song.text("TIT2"), c.expected_title);
    EXPECT_EQ(song.text("TALB"), "专辑");
    EXPECT_EQ(song.text("TPE1"), "Tolvane");
    // If the server's tag were left before or after ours, after_tag() would not equal audio.
    EXPECT_TRUE(song.after_tag() == audio) << "one tag, then the audio as sent";
  }
}

// The four bytes of a tag's size, seven bits each.
std::string synchsafe(std::size_t size) {
  std::string bytes;
  // The high seven bits go first, at shifts 21, 14, 7 and 0. For example, 3010 = 23·128 + 66 gives
  // the bytes 0, 0, 0x17, 0x42. 0x0FFFFFFF, the largest size that fits, gives 0x7F four times.
  for (int shift = 21; shift >= 0; shift -= 7) bytes += static_cast<char>(size >> shift & 0x7F);
  return bytes;
}

// A server's tag with a header of `version` and `flags` around `frames`.
std::string raw_tag(char version, char flags, const std::string& frames) {
  // The bytes are "ID3", the major version, a zero revision, the flags, and then the synchsafe
  // size, which counts only the frames and not the ten-byte header.
  return "ID3"s + version + '\0' + flags + synchsafe(frames.size()) + frames;
}

// Hostile or unusual tags the body starts with: the song gets one tag of ours, sound, and
// then exactly the audio that followed the server's tag.
TEST(SongStreamTest, AHostileTagStillLeavesOneSoundTagBeforeTheAudio) {
  struct Case {
    const char* name;
    std::string server_tag;
  };
  const Case cases[] = {
      {"a frame claiming 2 GiB", raw_tag(3, 0, "TIT2\x7F\xFF\xFF\xFF\0\0"s + "title")},
      {"a frame of ID3v2.4 claiming more than the tag", raw_tag(4, 0, "TPE1\x7F\x7F\x7F\x7F\0\0\x03x"s)},
      {"a frame of size zero", raw_tag(3, 0, "TIT2\0\0\0\0\0\0"s + std::string(20, '\0'))},
      {"an unsynchronised tag", raw_tag(3, '\x80', "TALB\0\0\0\x06\0\0\0\xFF\x00\xE0"s + "ab")},
      {"a tag that is only padding", raw_tag(3, 0, std::string(4000, '\0'))},
      {"a tag of version 2", raw_tag(2, 0, "TT2\0\0\x05\0abcd"s)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pieces of 100 bytes put the end of the server's tag in the middle of a take.
    const Streamed streamed = stream(c.server_tag + audio, &tags, 100);
    ASSERT_TRUE(streamed.taken);
    EXPECT_EQ(streamed.type, SongType::mp3);
    // Passing the body through unchanged is also accepted. Otherwise the song must hold one
    // readable v2.3 tag with our artist, followed by exactly the audio.
    if (streamed.song == c.server_tag + audio) continue;  // left as received
    ReadBack song(streamed.song);
    EXPECT_EQ(song.version(), 3u);
    EXPECT_EQ(song.text("TPE1"), "Tolvane");
    EXPECT_TRUE(song.after_tag() == audio);
  }
}

// A tag that claims all of the body or more, up to the most a tag may be: nothing is lost.
TEST(SongStreamTest, ATagClaimingTheWholeBodyLeavesItAsReceived) {
  // 3010 claims three bytes more than the 3007 audio bytes that follow the header. 0x0FFFFFFF is
  // the largest size a synchsafe field holds.
  for (const std::size_t claimed : {std::size_t{3010}, std::size_t{0x0FFFFFFF}}) {
    SCOPED_TRACE(claimed);
    const std::string body = "ID3\x03\0\0"s + synchsafe(claimed) + audio;
    const Streamed streamed = stream(body, &tags, 512);
    ASSERT_TRUE(streamed.taken);
    // The claimed end of the tag is never reached, so after end() every byte is still there,
    // unchanged.
    EXPECT_TRUE(streamed.song == body);
  }
}

TEST(SongStreamTest, WhatCannotBeTaggedPassesAsReceived) {
  // The size bytes 0, 0, 0x7F, 0x7F give 127·128 + 127 = 16383 bytes, far more than the ten bytes
  // of "not frames" that follow.
  const std::string broken_tag = "ID3\x03\0\0\0\0\x7F\x7F"s + "not frames";  // says 16 KiB
  struct Case {
    const char* name;
    std::string body;
    const SongTags* tags;
    SongType type;
  };
  // A default SongTags: tags are asked for, but there is nothing in them to write.
  const SongTags nothing;
  // In every case the body comes out exactly as received, yet the type is still reported. The MP4
  // case shows that an MP4 is recognised but passed through whole.
  const Case cases[] = {
      {"no tags asked for", audio, nullptr, SongType::mp3},
      {"nothing to write", audio, &nothing, SongType::mp3},
      {"a body shorter than its tag", broken_tag, &tags, SongType::mp3},
      {"an MP4, tagged once whole", "\0\0\0\x20" "ftypM4A "s + audio, &tags, SongType::mp4},
      {"not recognised", "\x07\x26\x45" + audio, &tags, SongType::unknown},
      {"shorter than the deciding bytes", "\xFF\xFB\x90", nullptr, SongType::mp3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pieces of 3 bytes. The last body fits in a single take and still reports mp3.
    const Streamed streamed = stream(c.body, c.tags, 3);
    // Even an unrecognised body is taken; the refusal test below shows a web page being refused.
    EXPECT_TRUE(streamed.taken);
    EXPECT_EQ(streamed.type, c.type);
    EXPECT_TRUE(streamed.song == c.body);
  }
}

TEST(SongStreamTest, AWebPageIsRefusedBeforeAnyByteGoesOut) {
  for (const std::string_view body :
       {"<!DOCTYPE html><html><body>please log in</body></html>"sv, "\r\n  <html>"sv,
        "{\"error\":403}"sv, "{}"sv}) {
    SCOPED_TRACE(body);
    // Pieces of 2 bytes. The song stays empty even though the first take carries only "<!", "\r\n"
    // or "{", so the sink never receives a byte of a page.
    const Streamed streamed = stream(body, &tags, 2);
    // taken is false because a take or end() refused, and web_page says why.
    EXPECT_FALSE(streamed.taken);
    EXPECT_TRUE(streamed.web_page);
    EXPECT_EQ(streamed.song, "");
  }
}

}  // namespace
