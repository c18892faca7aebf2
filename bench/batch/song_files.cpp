#include "bench/batch/song_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "bench/support/bench_files.h"

namespace {

using namespace std::string_literals;

constexpr std::size_t share_page_size = 200 * 1024;

// "07" for song 7.
std::string two_digits(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  return digits;
}

// `text` repeated to exactly `size` bytes.
std::string repeated(const std::string& text, std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += text;
  bytes.resize(size);
  return bytes;
}

// A share page, as large as real ones, with the song's title (plain ASCII) and the addresses
// of its media and cover.
void write_share_page(const std::filesystem::path& file, const std::string& title,
                      const std::string& media_url, const std::string& cover_url) {
  std::string page = "<html><head><title>share</title></head><body><div class=\"play_name\">" +
                     title +
                     "</div><script>window.__DATA__ = {\"detail\":{\"nick\":\"\\u6b4c\\u624b\","
                     "\"cover\":\"" +
                     cover_url + "\",\"vkey\":\"1\",\"playurl\":\"" + media_url +
                     "\",\"playurl_video\":\"\"}};</script>";
  page.resize(share_page_size - 16, ' ');
  std::ofstream(file, std::ios::binary) << page << "</body></html>\n";
}

// A JPEG marker segment: the marker, then the length (counting itself), then `body`.
std::string segment(unsigned char marker, const std::string& body) {
  const std::size_t length = body.size() + 2;
  std::string bytes = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)};
  return bytes += body;
}

// A baseline JPEG of one 8x8 grey block, padded with a comment to `size` bytes naming `song`.
// Every coefficient is zero, so each Huffman table needs one symbol only (a DC difference of
// category 0, an end of block), coded as the one bit "0".
void write_cover(const std::filesystem::path& file, int song, std::size_t size) {
  const std::string one_code_table = "\x01"s + std::string(15, '\0') + '\0';
  const std::string image = segment(0xDB, '\0' + std::string(64, '\x01')) +  // quantisation
                            segment(0xC0, "\x08\x00\x08\x00\x08\x01\x01\x11\x00"s) +  // 8x8 grey
                            segment(0xC4, '\x00' + one_code_table) +                  // DC table 0
                            segment(0xC4, '\x10' + one_code_table) +                  // AC table 0
                            segment(0xDA, "\x01\x01\x00\x00\x3F\x00"s) +              // the scan
                            "\x3F"s;  // the block: DC "0", end of block "0", padded with ones
  const std::string head = "\xFF\xD8"s + segment(0xE0, "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s);
  const std::string end = "\xFF\xD9";
  const std::size_t fixed = head.size() + 4 + image.size() + end.size();
  const std::size_t comment = size > fixed ? std::min<std::size_t>(size - fixed, 0xFFFD) : 0;
  std::ofstream(file, std::ios::binary)
      << head << segment(0xFE, repeated("cover of song " + two_digits(song) + ". ", comment))
      << image << end;
}

// Silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, joint stereo: 417 bytes each), as
// many as make at least `size` bytes. Side information of zeros gives a frame no audio data,
// so the rest of it is ancillary bytes, which name `song`.
void write_song(const std::filesystem::path& file, int song, std::size_t size) {
  constexpr std::size_t frame_size = 417;
  const std::string header = "\xFF\xFB\x90\x64"s;
  const std::string side_information(32, '\0');
  const std::string frame = header + side_information +
                            repeated("song " + two_digits(song) + " ",
                                     frame_size - header.size() - side_information.size());
  write_repeated_file(file, "", frame, size);
}

}  // namespace

SongFileNames song_file_names(int song) {
  const std::string number = two_digits(song);
  return {"share-" + number + ".html", "cover-" + number + ".jpg", "song-" + number + ".mp3"};
}

void write_song_files(const std::filesystem::path& folder, const std::string& folder_url, int song,
                      std::size_t cover_size, std::size_t media_size) {
  const SongFileNames names = song_file_names(song);
  write_share_page(folder / names.page, "Many songs " + two_digits(song), folder_url + names.media,
                   folder_url + names.cover);
  write_cover(folder / names.cover, song, cover_size);
  write_song(folder / names.media, song, media_size);
}
