#pragma once
// Why a transfer or a save failed, kept as a value from where it is known (the network
// library's code, the HTTP status, the system's error code and the path) up to the download
// command, which alone puts it into words for the user.
#include <cstdint>
#include <string>

enum class FailureKind {
  none,
  // Reaching the server.
  invalid_address,        // no http or https address to fetch
  name_not_resolved,      // the server's name could not be resolved
  cannot_connect,         // the server refused the connection, or could not be reached
  certificate_untrusted,  // the server's TLS certificate is not trusted, or not for its name
  secure_channel_failed,  // the TLS handshake failed for another reason
  server_timeout,         // the server did not answer in time
  // Its answer.
  bad_response,       // what came back was not an HTTP answer that could be read
  redirect_failed,    // too many redirects, or one to a place that may not be followed
  http_status,        // the server answered with the error status `http_status`
  stalled,            // no byte arrived for `limit_ms`
  trickle,            // fewer than `limit_bytes` arrived within `limit_ms`
  connection_broken,  // the connection broke (reset or aborted) while the answer came
  cut_short,          // the body ended before the length the server announced
  empty_body,         // the answer had no body at all
  not_a_song,         // the answer was a web page where a song was asked for
  stopped,            // whoever took the transfer said stop
  // The disk.
  write_failed,  // writing `path` failed with `system_error`
  // Anything else (out of memory, a library that could not be set up).
  other,
};

struct FailureReason {
  FailureKind kind = FailureKind::none;
  long http_status = 0;
  std::int64_t limit_ms = 0;
  std::int64_t limit_bytes = 0;
  // errno on Linux, the system's error code (GetLastError) on Windows.
  int system_error = 0;
  // As the file system takes it (UTF-8).
  std::string path = {};
};
