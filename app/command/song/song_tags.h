#pragma once
// What is written into a saved song besides its audio.
#include <string>

struct CoverPicture {
  std::string mime_type;  // "image/jpeg" or "image/png"
  std::string bytes;
};

struct SongTags {
  std::string title;   // UTF-8; empty: none
  std::string artist;  // UTF-8, the singer's nickname; empty: none
  CoverPicture cover;  // no bytes: none
};
