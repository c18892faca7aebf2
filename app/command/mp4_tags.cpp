/*
 * Fills in the title, artist and cover of an MP4 file through TagLib, then saves it. The file name
 * is first put in the platform's form. Each helper leaves an item the file already has in place,
 * and writes nothing for an empty value.
 */
#include "app/command/mp4_tags.h"

#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include "app/command/text_encoding.h"

namespace {

#ifdef _WIN32
// TagLib opens a file by its wide name on Windows.
std::wstring taglib_file_name(const std::string& path) {
  const std::u16string wide = utf8_to_wide(path);
  return std::wstring(wide.begin(), wide.end());
}
#else
const std::string& taglib_file_name(const std::string& path) {
  return path;
}
#endif

void set_text_if_missing(TagLib::MP4::Tag& tag, const char* key, const std::string& text) {
  // An item already in the file wins over the page's value, and an empty value writes nothing.
  if (text.empty() || tag.contains(key)) return;
  tag.setItem(key, TagLib::StringList(TagLib::String(text, TagLib::String::UTF8)));
}

void set_cover_if_missing(TagLib::MP4::Tag& tag, const CoverPicture& cover) {
  if (cover.bytes.empty() || tag.contains("covr")) return;
  // Any MIME type other than "image/png" is stored as JPEG.
  const auto format = cover.mime_type == "image/png" ? TagLib::MP4::CoverArt::PNG
                                                     : TagLib::MP4::CoverArt::JPEG;
  const TagLib::ByteVector picture(cover.bytes.data(),
                                   static_cast<unsigned int>(cover.bytes.size()));
  tag.setItem("covr", TagLib::MP4::CoverArtList().append(TagLib::MP4::CoverArt(format, picture)));
}

}  // namespace

bool tag_mp4_file(const std::string& path, const SongTags& tags) {
  const auto file_name = taglib_file_name(path);
  // The false argument means audio properties are not read, only the tags.
  TagLib::MP4::File file(file_name.c_str(), false);
  if (!file.isValid() || file.tag() == nullptr) return false;
  TagLib::MP4::Tag& tag = *file.tag();
  set_text_if_missing(tag, "\251nam", tags.title);
  set_text_if_missing(tag, "\251ART", tags.artist);
  set_cover_if_missing(tag, tags.cover);
  // Saves even when every item was already present; the result is whether the save worked.
  return file.save();
}
