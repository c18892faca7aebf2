#pragma once
// What a failed libcurl transfer means for the user, whichever client ran it.
#include <curl/curl.h>

#include "platform/base/failure_reason.h"

// The kind of failure `code` reports; `redirect_pending` tells whether a redirect was being
// followed when the transfer ended (a scheme libcurl refuses then is a refused redirect).
FailureKind curl_failure_kind(CURLcode code, bool redirect_pending);
