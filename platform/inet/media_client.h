#pragma once
// The media download client: one process-wide handle, opened on first use, that fetches an
// address with "GET", version HTTP/1.0, "Accept: */*", the user agent
// "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)", no referrer and no cache, redirects
// followed, credentials from the address offered to the server, TLS validated. Connections
// are kept ("Connection: keep-alive") for the fetches that follow, and fetches may run side
// by side on several threads, each on a connection of its own.
//
// Time is bounded: a fetch gives up when nothing arrives for 60 s, or when fewer than 1 KiB
// arrived in the last 60 s (a server that trickles), and connecting takes at most 60 s.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/failure_reason.h"

// Tells how far a body has come: the bytes of the final response's body received so far, and
// its length when the server gave one (-1 otherwise). Called as bytes arrive and, on Linux,
// about once a second while none do (on Windows only as bytes arrive); returning false stops
// the transfer.
using MediaProgress = std::function<bool(std::int64_t received, std::int64_t total)>;

// What the final response's head says about resuming its body.
struct MediaHead {
  long status = 0;
  std::int64_t content_length = -1;  // -1 when not known
  std::string etag = {};             // each header's value as sent; empty when it is missing
  std::string last_modified = {};
  std::string content_range = {};
  std::string content_type = {};
  std::string retry_after = {};
};

struct MediaReceiver {
  // Called once when the final response's head has arrived (its status, Content-Length and
  // the other headers above); returning false stops the transfer. May be empty.
  std::function<bool(const MediaHead& head)> head;
  // Called with each piece of the body as it arrives; returning false stops the transfer.
  std::function<bool(const std::uint8_t* data, std::size_t size)> receive;
  // May be empty.
  MediaProgress progress = {};
};

// Asks for the body from `first_byte` on ("Range: bytes=N-"), and only while it is still the
// version `if_range` names (an ETag or a Last-Modified date, sent as "If-Range"). The default
// asks for the whole body.
struct MediaRange {
  std::int64_t first_byte = 0;
  std::string if_range;
};

struct MediaFetchResult {
  bool responded = false;  // a final response arrived (its status line and headers)
  long status = 0;         // its status code; 0 without a response
  bool complete = false;   // the body was read to its end
  // Why the body was not read to its end (kind none when it was); an error status shows
  // only in `status`, as the body of an error page may still be read.
  FailureReason failure = {};

  // The body broke off before its end for a reason of the network's, not because a receiver
  // or progress said stop: the connection was reset or closed early, or nothing arrived for
  // the stall limit. Fetching on may bring the rest.
  bool broke() const {
    return responded &&
           (failure.kind == FailureKind::connection_broken ||
            failure.kind == FailureKind::cut_short || failure.kind == FailureKind::stalled);
  }
};

// Fetches `url` (UTF-8; http or https only; everything from the first "#" is dropped).
MediaFetchResult media_fetch(std::string_view url, const MediaReceiver& receiver,
                             const MediaRange& range = {});

// Number of media client handles open now (0 before the first fetch, then 1).
int media_client_handle_count();
