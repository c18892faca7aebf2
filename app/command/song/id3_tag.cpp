/*
 * Builds ID3v2.3 tags in memory with TagLib. id3v2_tag_size reads the header at the front of a
 * body to learn how many bytes the existing tag spans. id3v2_3_tag parses those bytes, or starts
 * from an empty tag, adds the title, artist and front cover where missing, and renders version 3.
 * A ByteVectorStream stands in for the file TagLib expects.
 */
#include "app/command/song/id3_tag.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <memory>

namespace {

TagLib::ByteVector byte_vector(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size())};
}

TagLib::ByteVector byte_vector(const std::string& bytes) {
  return {bytes.data(), static_cast<unsigned int>(bytes.size())};
}

TagLib::String utf8_string(const std::string& utf8) {
  return {utf8, TagLib::String::UTF8};
}

bool has_front_cover(const TagLib::ID3v2::Tag& tag) {
  // Only a FrontCover picture counts, so a tag holding only other picture types still gets the
  // cover.
  const TagLib::ID3v2::FrameList pictures = tag.frameList("APIC");
  return std::any_of(pictures.begin(), pictures.end(), [](const TagLib::ID3v2::Frame* frame) {
    const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
    return picture && picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover;
  });
}

// A text frame in UTF-16, the Unicode encoding ID3v2.3 knows.
void add_text_frame_if_missing(TagLib::ID3v2::Tag& tag, const char* id, const std::string& text) {
  // An empty text adds nothing, and any existing frame with that id, even an empty one, wins over
  // the given text.
  if (text.empty() || !tag.frameList(id).isEmpty()) return;
  auto frame = std::make_unique<TagLib::ID3v2::TextIdentificationFrame>(id, TagLib::String::UTF16);
  frame->setText(utf8_string(text));
  tag.addFrame(frame.release());  // the tag owns its frames
}

void add_front_cover_if_missing(TagLib::ID3v2::Tag& tag, const CoverPicture& cover) {
  if (cover.bytes.empty() || has_front_cover(tag)) return;
  auto frame = std::make_unique<TagLib::ID3v2::AttachedPictureFrame>();
  frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
  frame->setMimeType(cover.mime_type);
  frame->setPicture(byte_vector(cover.bytes));
  tag.addFrame(frame.release());
}

std::string render_version_3(TagLib::ID3v2::Tag& tag, const SongTags& tags) {
  add_text_frame_if_missing(tag, "TIT2", tags.title);
  add_text_frame_if_missing(tag, "TPE1", tags.artist);
  add_front_cover_if_missing(tag, tags.cover);
  // Rendering with v3 gives ID3v2.3 whichever version the existing tag was read as.
  const TagLib::ByteVector rendered = tag.render(TagLib::ID3v2::v3);
  return {rendered.data(), rendered.size()};
}

}  // namespace

std::optional<std::size_t> id3v2_tag_size(std::span<const std::uint8_t> head) {
  const unsigned int header_size = TagLib::ID3v2::Header::size();
  // Fewer bytes than the 10-byte header give no size.
  if (head.size() < header_size) return std::nullopt;
  const TagLib::ByteVector header_bytes = byte_vector(head.first(header_size));
  if (!header_bytes.startsWith(TagLib::ID3v2::Header::fileIdentifier())) return std::nullopt;
  // The size is four bytes of seven bits each.
  const bool size_is_synchsafe =
      std::all_of(head.begin() + 6, head.begin() + 10, [](std::uint8_t byte) { return byte < 0x80; });
  const TagLib::ID3v2::Header header(header_bytes);
  if (!size_is_synchsafe || header.majorVersion() < 2 || header.majorVersion() > 4) {
    return std::nullopt;
  }
  // The complete size counts the header, the frames and padding, and a footer when flagged; a size
  // field of 1000 with no footer gives 1010.
  return header.completeTagSize();
}

std::string id3v2_3_tag(std::span<const std::uint8_t> existing, const SongTags& tags) {
  if (existing.empty()) {
    TagLib::ID3v2::Tag tag;
    return render_version_3(tag, tags);
  }
  // TagLib reads a tag from a file; the tag's bytes in memory stand in for one.
  TagLib::ByteVectorStream stream(byte_vector(existing));
  // The false skips audio properties, since these bytes hold only the tag.
  TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  // The empty result tells SongStream to send the song as received.
  if (!file.isValid() || !file.hasID3v2Tag()) return {};
  return render_version_3(*file.ID3v2Tag(), tags);
}
