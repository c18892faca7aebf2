#pragma once
// The one way the program fetches media: over the media client, handing the body to a sink
// as it arrives, so that whoever takes the bytes (memory, a file) shares the same checks.
#include <functional>
#include <string_view>

#include "platform/base/failure_reason.h"
#include "platform/inet/media_client.h"

// Tells the sink to drop every byte it took: the body comes again from its first byte.
using StartOver = std::function<void()>;

// Fetches `address` (UTF-8) and gives the body of a successful (2xx) response to `sink`
// piece by piece. An error status ends the transfer at its head: the sink's `head` is not
// called and no byte of the error page reaches it.
//
// A body that breaks off (the connection reset or closed early, or stalled) is fetched
// again after each of the media_retry_delays(), at most once each: from its first missing
// byte when the server can send the rest of that same version (a Range request with
// If-Range), otherwise from its first byte, after `start_over`. A server that answers 429 or
// 503 with "Retry-After" is asked again after the wait it names, within the same retries,
// when that is at most 60 s; until then no other media is asked of that host (see
// host_pauses). The sink's `head` hears only responses that bring the body from its first
// byte; `progress` hears the bytes the sink holds, and is asked during each wait too, so that
// it can stop the transfer there.
//
// True when the body was read to its end and the sink took all of it; false for an empty
// or unusable address, a failed connection, an error status, a body that broke off once
// more than it may be retried, a server too slow, or a sink that said stop. Then `failure`
// (may be null) learns why the last try failed (an error status as the kind http_status).
bool receive_media(std::string_view address, const MediaReceiver& sink, const StartOver& start_over,
                   FailureReason* failure = nullptr);
