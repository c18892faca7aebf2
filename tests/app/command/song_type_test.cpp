// What a media body's first bytes say: the song's type and extension, or a web page.
#include "app/command/song/song_type.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Views the text's bytes as the unsigned bytes that the functions under test read, without copying
// them.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(SongTypeTest, TheFirstBytesDecideTheExtension) {
  using namespace std::literals;
  struct Case {
    const char* name;
    std::string_view first_bytes;
    SongType type;
    std::string_view extension;
  };
  // Position matters: "ftyp" counts only after the four-byte box size, and "RIFF" counts only with
  // "WAVE" at byte 8. Every unknown type, including an empty body, still maps to ".mp3".
  const Case cases[] = {
      {"ID3v2 tag", "ID3\x04\0\0\0\0\0\x22TALB"sv, SongType::mp3, ".mp3"},
      {"MPEG frame", "\xFF\xFB\x90\x64\0\0"sv, SongType::mp3, ".mp3"},
      {"MPEG-2 layer III frame", "\xFF\xF3\x70\xC0"sv, SongType::mp3, ".mp3"},
      {"MP4 container", "\0\0\0\x20" "ftypM4A \0\0\0\0"sv, SongType::mp4, ".m4a"},
      {"Ogg", "OggS\0\x02\0\0\0\0\0\0"sv, SongType::ogg, ".ogg"},
      {"FLAC", "fLaC\0\0\0\x22"sv, SongType::flac, ".flac"},
      {"RIFF/WAVE", "RIFF\x24\x08\0\0WAVEfmt "sv, SongType::wav, ".wav"},
      {"RIFF, but not WAVE", "RIFF\x24\x08\0\0AVI LIST"sv, SongType::unknown, ".mp3"},
      {"ftyp at the wrong offset", "ftyp\0\0\0\x20M4A "sv, SongType::unknown, ".mp3"},
      {"bytes not recognised", "\x07\x26\x45\x64"sv, SongType::unknown, ".mp3"},
      {"one byte", "\xFF"sv, SongType::unknown, ".mp3"},
      {"nothing", ""sv, SongType::unknown, ".mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(song_type(bytes(c.first_bytes)), c.type);
    // The extension is derived from the type rather than from the bytes, so a type and its
    // extension are checked as a pair.
    EXPECT_EQ(song_extension(song_type(bytes(c.first_bytes))), c.extension);
  }
}

TEST(SongTypeTest, AnHtmlXmlOrJsonDocumentIsAWebPage) {
  struct Case {
    const char* name;
    std::string_view first_bytes;
    bool web_page;
  };
  // Case is ignored in the doctype and html words, and leading blanks are skipped. Other markup, a
  // JSON array, a doctype cut short and blanks alone are not web pages.
  const Case cases[] = {
      {"doctype", "<!DOCTYPE html><html>", true},
      {"doctype in lower case", "<!doctype html>", true},
      {"html after blanks", " \r\n\t<HTML><head>", true},
      {"xml", "<?xml version=\"1.0\"?>", true},
      {"json", "{\"code\":403}", true},
      {"json after a line break", "\n{}", true},
      {"a song", "ID3\x03", false},
      {"other markup", "<svg xmlns=", false},
      {"a JSON array", "[1,2]", false},
      {"a word of a doctype, cut short", "<!doc", false},
      {"blanks only", "   ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(starts_like_web_page(bytes(c.first_bytes)), c.web_page);
  }
}

TEST(SongTypeTest, AContentTypeOfTextDeclaresAWebPage) {
  struct Case {
    std::string_view content_type;
    bool text;
  };
  // Only a type whose first part is "text/" counts, with case ignored and a leading blank allowed.
  // "text" without a slash, or "text" appearing later in the value, does not count.
  const Case cases[] = {
      {"text/html; charset=utf-8", true}, {"TEXT/plain", true},  {" text/xml", true},
      {"audio/mpeg", false},              {"application/octet-stream", false},
      {"", false},                        {"text", false},       {"application/text/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content_type);
    EXPECT_EQ(declares_text(c.content_type), c.text);
  }
}

}  // namespace
