/*
 * Maps the error code a failed WinHTTP call left to the FailureKind that tells the user what went
 * wrong, several codes sharing one kind.
 */
#include "platform/winhttp/winhttp_failure.h"

#include "platform/winhttp/winhttp.h"

FailureKind winhttp_failure_kind(DWORD error) {
  switch (error) {
    // A code of zero means no failure, so asking after a call that succeeded gives none.
    case ERROR_SUCCESS:
      return FailureKind::none;
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return FailureKind::invalid_address;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return FailureKind::name_not_resolved;
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return FailureKind::cannot_connect;
    case ERROR_WINHTTP_TIMEOUT:
      return FailureKind::server_timeout;
    // Every problem with the server's certificate, from its dates to its revocation, is reported
    // alike as untrusted.
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
      return FailureKind::certificate_untrusted;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return FailureKind::secure_channel_failed;
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return FailureKind::redirect_failed;
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return FailureKind::bad_response;
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return FailureKind::connection_broken;
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return FailureKind::stopped;
    // Any code not listed here, including codes from outside WinHTTP, is reported as other.
    default:
      return FailureKind::other;
  }
}
