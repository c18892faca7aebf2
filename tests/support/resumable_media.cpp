/*
 * Builds a route handler that serves one media body, deciding per answer which version goes out,
 * whether a Range request gets a 206 with the tail, and where to cut the connection. A shared
 * atomic counter numbers the answers across every connection and thread. Versions and drop offsets
 * therefore follow the order in which requests arrive, not the connections they come on.
 */
#include "tests/support/resumable_media.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace test_support {
namespace {

// The first byte a "Range: bytes=N-" asks for.
std::optional<std::size_t> range_start(const RecordedRequest& request) {
  const auto range = request.header("Range");
  const std::string prefix = "bytes=";
  // Only the open-ended "bytes=N-" form is recognised; any other Range value counts as absent, and
  // the whole body goes out with a 200.
  if (!range || range->rfind(prefix, 0) != 0 || range->back() != '-') return std::nullopt;
  return static_cast<std::size_t>(std::strtoull(range->c_str() + prefix.size(), nullptr, 10));
}

// Whether "If-Range", when sent, names this version.
bool same_version(const RecordedRequest& request, const MediaVersion& version) {
  const auto if_range = request.header("If-Range");
  // An absent If-Range sets no condition. An empty one never matches, even when the version has no
  // ETag or date.
  if (!if_range) return true;
  return !if_range->empty() && (*if_range == version.etag || *if_range == version.last_modified);
}

}  // namespace

Handler resumable_media(ResumableMedia media) {
  auto answers = std::make_shared<std::atomic<std::size_t>>(0);
  return [media = std::move(media), answers](const RecordedRequest& request, Exchange& exchange) {
    const std::size_t answer = (*answers)++;
    // Answers past the end of the list reuse the last version, so versions needs at least one
    // entry.
    const MediaVersion& version = media.versions[std::min(answer, media.versions.size() - 1)];
    std::size_t first = 0;
    Response response = Response::ok(version.body, "audio/mpeg");
    const auto start = range_start(request);
    // A start at or past the body's size falls back to a 200. For a 100-byte body and "bytes=40-",
    // the answer is a 206 with 60 bytes and "Content-Range: bytes 40-99/100".
    if (media.honours_range && start && *start < version.body.size() &&
        (!media.honours_if_range || same_version(request, version))) {
      first = *start;
      response.status_line = "HTTP/1.1 206 Partial Content";
      response.body = version.body.substr(first);
      response.header_lines.push_back("Content-Range: bytes " + std::to_string(first) + "-" +
                                      std::to_string(version.body.size() - 1) + "/" +
                                      std::to_string(version.body.size()));
    }
    if (!version.etag.empty()) response.header_lines.push_back("ETag: " + version.etag);
    if (!version.last_modified.empty()) {
      response.header_lines.push_back("Last-Modified: " + version.last_modified);
    }
    if (media.honours_range) response.header_lines.push_back("Accept-Ranges: bytes");
    if (answer < media.drops_at.size()) {
      // drops_at counts from the start of the whole body, so the part already skipped is
      // subtracted. A drop at 50 with a start of 40 sends 10 body bytes, and a start of 60 gives
      // 0, which cuts the connection right after the head.
      response.drop_after_body_bytes = media.drops_at[answer] - std::min(media.drops_at[answer], first);
    }
    exchange.send(response);
  };
}

}  // namespace test_support
