#pragma once
// What the first bytes of a media body say it is: which kind of audio file (and so the
// extension it is saved under), or a web page that a server sent in place of the song.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class SongType {
  mp3,      // an ID3v2 tag or an MPEG audio frame
  mp4,      // an MP4 container (AAC audio, usually)
  ogg,
  flac,
  wav,      // RIFF/WAVE
  unknown,  // saved as ".mp3", untouched
};

// How many first bytes, after any leading blanks, decide both questions; fewer do when the
// body is shorter.
inline constexpr std::size_t deciding_bytes = 12;
// Leading blanks looked past before the body is taken for what it is.
inline constexpr std::size_t most_leading_blanks = 1024;

SongType song_type(std::span<const std::uint8_t> first_bytes);

// ".m4a", ".ogg", ".flac", ".wav", and ".mp3" for MP3 and anything not recognised.
std::string_view song_extension(SongType type);

// How many blanks (space, tab, CR, LF, FF) the body starts with.
std::size_t leading_blanks(std::span<const std::uint8_t> first_bytes);

// Whether the body begins an HTML, XML or JSON document ("<!doctype", "<html", "<?xml" in
// any case, or "{"), after blanks: a login wall or an error page, not a song.
bool starts_like_web_page(std::span<const std::uint8_t> first_bytes);

// Whether a Content-Type header's value declares text ("text/html; charset=utf-8", any case):
// what a server sends for a web page, never for a song.
bool declares_text(std::string_view content_type);
