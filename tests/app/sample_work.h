#pragma once
// A work as the download command's tests serve it: its share page and its media.
#include <cstddef>
#include <string>

namespace test_support {

// A share page as the service serves it: the work's data with "vkey", the media address in
// the player data, the title in the heading. `title` is in the page's code page.
inline std::string share_page(const std::string& media_address, const std::string& title) {
  return "<html><head><title>share</title></head><body>\n<div class=\"play_name\">" + title +
         "</div>\n<script>window.__DATA__ = {\"detail\":{\"vkey\":\"3F2A\",\"playurl\":\"" +
         media_address + "\",\"playurl_video\":\"\"}};</script>\n</body></html>\n";
}

// Media bytes that a text-mode or truncating path would spoil (NUL, CR LF, high bytes), and
// that no song type claims, so they are saved as they come.
inline std::string media_bytes(std::size_t size, char seed) {
  std::string media(size, '\0');
  for (std::size_t i = 0; i < size; ++i) media[i] = static_cast<char>((i * 31 + seed) % 256);
  return media;
}

}  // namespace test_support
