#pragma once
// The one way the program fetches media: over the media client, handing the body to a sink
// as it arrives, so that whoever takes the bytes (memory, a file) shares the same checks.
#include <string_view>

#include "platform/inet/media_client.h"

// Fetches `address` (UTF-8) and gives the body of a successful (2xx) response to `sink`
// piece by piece. An error status ends the transfer at its head: the sink's `expect` is not
// called and no byte of the error page reaches it. True when the body was read to its end
// and the sink took all of it; false for an empty or unusable address, a failed connection,
// an error status, a body cut short, a server too slow, or a sink that said stop.
bool receive_media(std::string_view address, const MediaReceiver& sink);
