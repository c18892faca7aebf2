#pragma once
// What the loopback server of the Windows tests serves, shared by the server (built for
// Linux) and the tests (built for Windows, run under Wine).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace loopback_routes {

// "价格" in code page 936, declared as such.
inline constexpr std::string_view gbk_page_path = "/gbk.html";
inline constexpr std::string_view gbk_page =
    "<html><head><meta charset=\"gbk\"></head><body>\xBC\xDB\xB8\xF1</body></html>";

// The GBK page above, answered a second after it was asked for.
inline constexpr std::string_view slow_page_path = "/slow.html";
inline constexpr int slow_page_delay_ms = 1000;

// "价格" in UTF-8, declared as such: the page is recoded on arrival.
inline constexpr std::string_view utf8_page_path = "/utf8.html";
inline constexpr std::string_view utf8_page =
    "<html><head><meta charset=\"utf-8\"></head><body>\xE4\xBB\xB7\xE6\xA0\xBC</body></html>";

// Answers with the request line and the header lines it received, one a line.
inline constexpr std::string_view echo_path = "/echo";

// A 302 to the GBK page.
inline constexpr std::string_view moved_path = "/moved";

// The byte at `offset` of the binary media below: every byte differs from its neighbours.
inline char media_byte(std::size_t offset) {
  return static_cast<char>((offset * 7 + offset / 251) % 256);
}

// Binary media of a fixed size.
inline constexpr std::string_view media_path = "/media.mp3";
inline std::string media_body() {
  std::string body(300 * 1024, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = media_byte(i);
  return body;
}

// Media of 64 MiB, the same bytes going on, sent as fast as the connection takes them.
inline constexpr std::string_view large_media_path = "/large.mp3";
inline constexpr std::size_t large_media_size = 64 * 1024 * 1024;

// The media above, its connection dropped after 100 KiB of the announced 300 KiB.
inline constexpr std::string_view cut_media_path = "/cut.mp3";
inline constexpr std::size_t cut_media_size = 100 * 1024;

// The media above with an ETag: a request for all of it is dropped after 150 KiB, a request
// for the rest of that version (Range with If-Range) is answered to the end.
inline constexpr std::string_view resumable_media_path = "/resumable.mp3";
inline constexpr std::string_view resumable_media_etag = "\"song-1\"";
inline constexpr std::size_t resumable_media_break = 150 * 1024;

// Media that sends its head and the first kilobyte of 100 KiB, then nothing.
inline constexpr std::string_view stalled_media_path = "/stalled.mp3";
// Media of 100 KiB that trickles in, a byte every tenth of a second.
inline constexpr std::string_view trickling_media_path = "/trickling.mp3";
inline constexpr std::size_t slow_media_size = 100 * 1024;

// The media above, sent in pieces of 16 KiB four times a second: about five seconds long,
// yet far from the limits on a slow server.
inline constexpr std::string_view unhurried_media_path = "/unhurried.mp3";

// A share page written in `charset` whose work, titled `title` (in that charset), is the
// media at `media`.
inline std::string share_page_in(std::string_view charset, std::string_view title,
                                 const std::string& origin, std::string_view media = media_path) {
  return "<html><head><meta charset=\"" + std::string(charset) + "\"></head><body>" +
         "<p class=\"play_name\">" + std::string(title) + "</p><script>" +
         "window.__DATA__ = {\"detail\":{\"vkey\":\"v1\",\"playurl\":\"" + origin +
         std::string(media) + "\",\"playurl_video\":\"\"}};</script></body></html>";
}

// A share page in code page 936 whose work, titled "山间的歌声", is the media at `media`.
inline std::string share_page(const std::string& origin, std::string_view media = media_path) {
  return share_page_in("gbk", "\xC9\xBD\xBC\xE4\xB5\xC4\xB8\xE8\xC9\xF9", origin, media);
}
inline constexpr std::string_view share_path = "/share.html";
// The same work in a page written in UTF-8, titled "春天里的小河": recoded on arrival.
inline constexpr std::string_view utf8_share_path = "/share-utf8.html";
inline constexpr std::string_view utf8_title =
    "\xE6\x98\xA5\xE5\xA4\xA9\xE9\x87\x8C\xE7\x9A\x84\xE5\xB0\x8F\xE6\xB2\xB3";
// The same in UTF-8 again, titled "晴天🎤(Live)": a character beyond code page 936.
inline constexpr std::string_view emoji_share_path = "/share-emoji.html";
inline constexpr std::string_view emoji_title = "\xE6\x99\xB4\xE5\xA4\xA9\xF0\x9F\x8E\xA4(Live)";
// The GBK share page, answered ten seconds after it was asked for.
inline constexpr std::string_view slow_share_path = "/slow-share.html";
inline constexpr int slow_share_delay_ms = 10000;
// The same work, its media unhurried.
inline constexpr std::string_view unhurried_share_path = "/unhurried-share.html";
// The same work, its media missing (404).
inline constexpr std::string_view missing_media_share_path = "/missing-media-share.html";
// The same work in a page that writes its title with HTML character references ("Rock &amp;
// Roll &#25105;的歌", read as "Rock & Roll 我的歌") and its media address with JSON escapes
// ("http:\/\/127.0.0.1:PORT\/media.mp3").
inline constexpr std::string_view escaped_share_path = "/share-escaped.html";
inline std::string escaped_share_page(const std::string& origin) {
  std::string escaped_origin;
  for (const char c : origin) escaped_origin += c == '/' ? std::string("\\/") : std::string(1, c);
  return share_page_in("gbk", "Rock &amp; Roll &#25105;\xB5\xC4\xB8\xE8", escaped_origin,
                       "\\/media.mp3");
}

// The same work, its media resumable after a break.
inline constexpr std::string_view resumable_share_path = "/resumable-share.html";

// The same work, its media busy every other time it is asked for: a 503 asking to come back
// in a second ("Retry-After: 1"), then the media.
inline constexpr std::string_view busy_share_path = "/busy-share.html";
inline constexpr std::string_view busy_media_path = "/busy.mp3";

// No route: 404.
inline constexpr std::string_view missing_path = "/missing";

}  // namespace loopback_routes
