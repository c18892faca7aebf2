#pragma once
// Fetches an address over HTTP or HTTPS with the program's one media client, into memory
// (the same transfer that saves a song straight to disk, see save_media.h).
#include "text/types.h"

// The body of a successful (2xx) response, read to its end. Empty for an empty or unusable
// address, a failed connection, an error status, a body that broke off more often than it
// is retried (see receive_media) and a server that trickles, so that a failure is never
// mistaken for the media.
Bytes download_file(const Text& address);
