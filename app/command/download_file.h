#pragma once
// Fetches an address over HTTP or HTTPS with the program's one media client, into memory
// (the same transfer that saves a song straight to disk, see save_media.h).
#include "text/types.h"

// The body of a successful (2xx) response, read to its end. Empty for an empty or unusable
// address, a failed connection, an error status, a body cut short and a server that stalls
// or trickles, so that a failure is never mistaken for the media.
Bytes download_file(const Text& address);
