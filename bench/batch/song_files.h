#pragma once
// The files a batch of songs is served from: for each song a share page naming its title, its
// cover and its media, a cover that is a real JPEG, and media that is a real MP3 (MPEG audio
// frames, no ID3 tag). Each song's files differ from every other song's.
#include <cstddef>
#include <filesystem>
#include <string>

// The names of song `song`'s files ("share-07.html", "cover-07.jpg", "song-07.mp3").
struct SongFileNames {
  std::string page;
  std::string cover;
  std::string media;
};
SongFileNames song_file_names(int song);

// Writes song `song`'s three files into `folder`, which the server gives at `folder_url`
// (ending with "/"): its title is "Many songs 07", its cover `cover_size` bytes, its media at
// least `media_size` bytes.
void write_song_files(const std::filesystem::path& folder, const std::string& folder_url, int song,
                      std::size_t cover_size, std::size_t media_size);
