/*
 * Sorts libcurl result codes into the failure kinds shown to the user. Only
 * CURLE_UNSUPPORTED_PROTOCOL depends on whether a redirect was pending. Any code not listed counts
 * as other.
 */
#include "platform/curl/curl_failure.h"

FailureKind curl_failure_kind(CURLcode code, bool redirect_pending) {
  switch (code) {
    case CURLE_OK:
      return FailureKind::none;
    case CURLE_URL_MALFORMAT:
      return FailureKind::invalid_address;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FailureKind::name_not_resolved;
    case CURLE_COULDNT_CONNECT:
    case CURLE_PROXY:  // the proxy refused the tunnel
      return FailureKind::cannot_connect;
    case CURLE_OPERATION_TIMEDOUT:
      return FailureKind::server_timeout;
    // Here the peer's certificate, its issuer, its pinned key or its status was rejected.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return FailureKind::certificate_untrusted;
    // Here the TLS handshake or the local certificate set-up failed, rather than trust in the
    // peer.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
      return FailureKind::secure_channel_failed;
    case CURLE_TOO_MANY_REDIRECTS:
      return FailureKind::redirect_failed;
    case CURLE_UNSUPPORTED_PROTOCOL:  // a redirect to another scheme, or an HTTP/0.9 reply
      return redirect_pending ? FailureKind::redirect_failed : FailureKind::bad_response;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:  // the server closed the connection without a word
    case CURLE_BAD_CONTENT_ENCODING:
      return FailureKind::bad_response;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return FailureKind::connection_broken;
    case CURLE_PARTIAL_FILE:
      return FailureKind::cut_short;
    // Both a callback that asked to stop and a write callback that did not take all the data count
    // as stopped.
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
      return FailureKind::stopped;
    default:
      return FailureKind::other;
  }
}
