#pragma once
// A handler that serves media the way a download manager's server does: with an ETag and a
// Last-Modified date, answering "Range: bytes=N-" with a 206 and its Content-Range while
// "If-Range" still names the version served, and the whole body with a 200 otherwise. It
// can drop connections part-way, change the version between answers, or ignore Range.
//
//   server.route("/song.mp3", resumable_media({.versions = {{body, "\"v1\"", ""}},
//                                              .drops_at = {body.size() / 2}}));
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/test_server.h"

namespace test_support {

struct MediaVersion {
  std::string body;
  std::string etag;           // sent as it is ("\"v1\""); empty: none
  std::string last_modified;  // empty: none
};

struct ResumableMedia {
  // Answer n serves versions[n], and the last one for every answer after.
  std::vector<MediaVersion> versions = {};
  // Answer n drops its connection once the body is out up to this offset of the whole body
  // (a part sent for a range counts from its first byte's offset); later answers run to the
  // end. An offset the answer starts at or beyond drops it right after the head.
  std::vector<std::size_t> drops_at = {};
  bool honours_range = true;  // false: Range is ignored, every answer is a 200 with it all
  bool honours_if_range = true;  // false: a range comes from the version served, whatever
                                 // If-Range names
};

Handler resumable_media(ResumableMedia media);

}  // namespace test_support
