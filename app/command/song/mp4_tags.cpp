#include "app/command/song/mp4_tags.h"

#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <chrono>

#include "app/command/song/bounded_file_stream.h"
#ifdef _WIN32
#include "platform/codepage/wide_utf8.h"
#endif

namespace {

// The tagged file may grow by the tags' own bytes and this much for the boxes around them.
constexpr long box_margin = 64 * 1024;
// Tagging a song takes milliseconds; a file that keeps TagLib longer is left untagged.
constexpr auto longest_tagging = std::chrono::seconds(5);

long tag_size(const SongTags& tags) {
  return static_cast<long>(tags.title.size() + tags.artist.size() + tags.cover.bytes.size());
}

#ifdef _WIN32
// TagLib opens a file by its wide name on Windows.
std::wstring taglib_file_name(const std::string& path) {
  return wide_from_utf8(path);
}
#else
const std::string& taglib_file_name(const std::string& path) {
  return path;
}
#endif

void set_text_if_missing(TagLib::MP4::Tag& tag, const char* key, const std::string& text) {
  if (text.empty() || tag.contains(key)) return;
  tag.setItem(key, TagLib::StringList(TagLib::String(text, TagLib::String::UTF8)));
}

void set_cover_if_missing(TagLib::MP4::Tag& tag, const CoverPicture& cover) {
  if (cover.bytes.empty() || tag.contains("covr")) return;
  const auto format = cover.mime_type == "image/png" ? TagLib::MP4::CoverArt::PNG
                                                     : TagLib::MP4::CoverArt::JPEG;
  const TagLib::ByteVector picture(cover.bytes.data(),
                                   static_cast<unsigned int>(cover.bytes.size()));
  tag.setItem("covr", TagLib::MP4::CoverArtList().append(TagLib::MP4::CoverArt(format, picture)));
}

}  // namespace

bool tag_mp4_file(const std::string& path, const SongTags& tags) {
  const auto file_name = taglib_file_name(path);
  BoundedFileStream stream(file_name.c_str(), tag_size(tags) + box_margin,
                           std::chrono::steady_clock::now() + longest_tagging);
  if (!stream.isOpen()) return false;
  TagLib::MP4::File file(&stream, false);
  if (!file.isValid() || file.tag() == nullptr) return false;
  TagLib::MP4::Tag& tag = *file.tag();
  set_text_if_missing(tag, "\251nam", tags.title);
  set_text_if_missing(tag, "\251ART", tags.artist);
  set_cover_if_missing(tag, tags.cover);
  return file.save() && !stream.bound_reached();
}
