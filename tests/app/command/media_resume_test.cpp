// What joins two parts of a body into one song: only the rest of the same version.
#include "app/command/transfer/media_resume.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The quotes belong to the value; a strong ETag keeps them, and the tests pass it as the validator
// by default.
const std::string etag = "\"v1\"";
const std::string date = "Sat, 12 Dec 2026 10:00:00 GMT";

// Builds a 206 head whose defaults fit the expected part: 600 is the length of bytes 400-999. A
// case that changes the range also passes a length, such as 601 for 399-999, so that only the
// tested field is wrong.
MediaHead part(std::string content_range, std::string part_etag = etag,
               std::string part_date = date, std::int64_t length = 600) {
  return {.status = 206,
          .content_length = length,
          .etag = std::move(part_etag),
          .last_modified = std::move(part_date),
          .content_range = std::move(content_range),
          .content_type = "audio/mpeg"};
}

TEST(MediaResume, OnlyTheRestOfTheSameVersionContinuesABody) {
  struct Case {
    const char* name;
    MediaHead head;
    std::string validator;
    std::int64_t whole_length;
    bool continues;
  };
  // The same head with status 200 and no Content-Range is what a server sends when it ignores
  // Range.
  MediaHead whole = part("");
  whole.status = 200;
  const Case cases[] = {
      {"the rest, by ETag", part("bytes 400-999/1000"), etag, 1000, true},
      {"the rest, by date", part("bytes 400-999/1000", ""), date, 1000, true},
      {"the rest of a body of unknown length", part("bytes 400-999/1000"), etag, -1, true},
      {"unit in capitals", part("BYTES 400-999/1000"), etag, 1000, true},
      {"a 200", whole, etag, 1000, false},
      {"another ETag", part("bytes 400-999/1000", "\"v2\""), etag, 1000, false},
      {"no ETag in the part", part("bytes 400-999/1000", ""), etag, 1000, false},
      {"another date", part("bytes 400-999/1000", etag, "Sun, 13 Dec 2026 10:00:00 GMT"), date,
       1000, false},
      {"no validator sent", part("bytes 400-999/1000"), "", 1000, false},
      {"another first byte", part("bytes 399-999/1000", etag, date, 601), etag, 1000, false},
      {"short of the end", part("bytes 400-899/1000", etag, date, 500), etag, 1000, false},
      {"another whole length", part("bytes 400-1099/1100", etag, date, 700), etag, 1000, false},
      {"a length that does not fit the range", part("bytes 400-999/1000", etag, date, 500), etag,
       1000, false},
      {"whole length unknown", part("bytes 400-999/*"), etag, 1000, false},
      {"no Content-Range", part(""), etag, 1000, false},
      {"another unit", part("items 400-999/1000"), etag, 1000, false},
      {"last byte before the first", part("bytes 400-300/1000"), etag, 1000, false},
      {"last byte beyond the length", part("bytes 400-1000/1000"), etag, 1000, false},
      {"trailing text", part("bytes 400-999/1000 x"), etag, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case keeps 400 bytes. "bytes 400-999/1000" continues the body: it starts at 400, ends
    // at 999, which is one short of 1000, and 999-400+1 = 600 matches the length. A whole_length
    // of -1 means the kept body's length was not known, so the total in the range is taken as it
    // stands. A "*" total, a unit other than bytes, or trailing text is refused.
    EXPECT_EQ(continues_body(c.head, 400, c.validator, c.whole_length), c.continues);
  }
}

// A weak ETag ("W/" prefix) is never chosen, so the date is used in its place. With neither
// available the validator is empty, which continues_body above refuses, so such a song cannot be
// resumed.
TEST(MediaResume, AStrongETagElseTheDateNamesTheVersion) {
  struct Case {
    const char* name;
    std::string etag;
    std::string last_modified;
    std::string validator;
  };
  const Case cases[] = {
      {"strong ETag", etag, date, etag},
      {"weak ETag", "W/\"v1\"", date, date},
      {"only a date", "", date, date},
      {"neither", "", "", ""},
      {"weak ETag alone", "W/\"v1\"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MediaHead head{.status = 200,
                         .content_length = 1000,
                         .etag = c.etag,
                         .last_modified = c.last_modified,
                         .content_range = "",
                         .content_type = "audio/mpeg"};
    // Only etag and last_modified vary, so the choice depends on them alone.
    EXPECT_EQ(resume_validator(head), c.validator);
  }
}

}  // namespace
