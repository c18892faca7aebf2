/*
 * Drives the bound WinHttp function table the way a real caller does and records where a request
 * stopped. run_requests_in_one_session opens one session from the first request's settings and
 * passes each request to run_on_session. That function cracks the address, connects and opens the
 * request, applies options and headers, sends and receives, copies the raw head and reads the body
 * to its end. Every failing step goes through failed, which fills the result and ends the chain.
 * Handles objects close what they hold on every return path; the per-request ones leave the shared
 * session to the outer one.
 */
#include "tests/platform/winhttp/winhttp_client.h"

#include "platform/base/last_error.h"
#include "platform/winhttp/winhttp_failure.h"

namespace {

// Closes the handles it holds newest first when it goes out of scope. Null fields are skipped, so
// a chain built only partway is closed up to where it got.
struct Handles {
  const WinHttpFunctions& api;
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  ~Handles() {
    for (HINTERNET handle : {request, connection, session}) {
      if (handle != nullptr) api.WinHttpCloseHandle(handle);
    }
  }
};

// Reads the last-error before asking winhttp_last_failure for the reason, so the reason matches
// that same code. Returns false so a caller can return its result directly.
bool failed(ClientResult& result, const char* call) {
  result.failed_at = call;
  result.error = GetLastError();
  result.reason = winhttp_last_failure();
  return false;
}

// Runs `request` on the session in `handles`; false when a call failed.
bool run_on_session(const WinHttpFunctions& api, HINTERNET session, const ClientRequest& request,
                    ClientResult& result) {
  // Only connection and request are filled in here. The session belongs to the caller's Handles
  // and outlives this request.
  Handles handles{api};
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // Nonzero lengths with null pointers make the crack point into request.url rather than copy, so
  // the host and path below are read straight out of that string.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
  if (!api.WinHttpCrackUrl(request.url.c_str(), DWORD(request.url.size()), 0, &parts)) {
    return failed(result, "WinHttpCrackUrl");
  }
  const std::u16string host(parts.lpszHostName, parts.dwHostNameLength);
  // The path and the extra information follow each other in the address.
  const std::u16string object =
      parts.dwUrlPathLength == 0
          ? std::u16string(1, u'/')
          : std::u16string(parts.lpszUrlPath, parts.dwUrlPathLength + parts.dwExtraInfoLength);

  handles.connection = api.WinHttpConnect(session, host.c_str(), parts.nPort, 0);
  if (handles.connection == nullptr) return failed(result, "WinHttpConnect");
  handles.request = api.WinHttpOpenRequest(
      handles.connection, request.verb.c_str(), object.c_str(), request.version, nullptr, nullptr,
      parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
  HINTERNET const r = handles.request;
  if (r == nullptr) return failed(result, "WinHttpOpenRequest");
  const int t = request.timeout_ms;
  if (!api.WinHttpSetTimeouts(r, t, t, t, t)) return failed(result, "WinHttpSetTimeouts");
  if (!request.user.empty() &&
      !api.WinHttpSetCredentials(r, WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC,
                                 request.user.c_str(), request.password.c_str(), nullptr)) {
    return failed(result, "WinHttpSetCredentials");
  }
  if (!request.proxy_user.empty() &&
      !api.WinHttpSetCredentials(r, WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC,
                                 request.proxy_user.c_str(), request.proxy_password.c_str(),
                                 nullptr)) {
    return failed(result, "WinHttpSetCredentials");
  }
  // Both bits go into a single option call. When neither is asked for, the option is not set at
  // all.
  DWORD disabled = (request.disable_cookies ? WINHTTP_DISABLE_COOKIES : 0) |
                   (request.disable_redirects ? WINHTTP_DISABLE_REDIRECTS : 0);
  if (disabled != 0 &&
      !api.WinHttpSetOption(r, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled)) {
    return failed(result, "WinHttpSetOption");
  }
  if (!request.headers.empty() &&
      !api.WinHttpAddRequestHeaders(r, request.headers.c_str(), DWORD(request.headers.size()),
                                    WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    return failed(result, "WinHttpAddRequestHeaders");
  }
  // An empty body goes as a null pointer with length zero. The same length is also given as the
  // total, so the whole body goes out with the send call.
  void* body = request.body.empty() ? nullptr : const_cast<char*>(request.body.data());
  const DWORD body_length = DWORD(request.body.size());
  if (!api.WinHttpSendRequest(r, nullptr, 0, body, body_length, body_length, 0)) {
    return failed(result, "WinHttpSendRequest");
  }
  if (!api.WinHttpReceiveResponse(r, nullptr)) return failed(result, "WinHttpReceiveResponse");

  DWORD size = 0;
  // This is the sizing call of the two-call protocol. It fails and sets size to the bytes needed
  // including the terminator, so its result is not checked. A 60-character head gives 122 bytes,
  // which is a 61-unit buffer.
  api.WinHttpQueryHeaders(r, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr, nullptr, &size, nullptr);
  std::u16string headers(size / 2, u'\0');
  if (!api.WinHttpQueryHeaders(r, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr, headers.data(), &size,
                               nullptr)) {
    return failed(result, "WinHttpQueryHeaders");
  }
  // On success, size counts the bytes without the terminator (120 in that example), so the string
  // is cut back to 60 units.
  headers.resize(size / 2);
  result.raw_headers = headers;

  for (;;) {
    DWORD available = 0;
    if (!api.WinHttpQueryDataAvailable(r, &available)) {
      return failed(result, "WinHttpQueryDataAvailable");
    }
    // Zero available marks the end of the body. A failing query returns with the part of the body
    // already appended.
    if (available == 0) return true;
    std::string piece(available, '\0');
    DWORD read = 0;
    if (!api.WinHttpReadData(r, piece.data(), available, &read)) {
      return failed(result, "WinHttpReadData");
    }
    result.body.append(piece, 0, read);
  }
}

}  // namespace

// Agent, access type and proxy come from the first request only. The results stop at the first
// failure; if the session cannot open, the results hold just that one failure.
std::vector<ClientResult> run_requests_in_one_session(const std::vector<ClientRequest>& requests) {
  std::vector<ClientResult> results;
  const WinHttpFunctions& api = *winhttp_functions();
  Handles handles{api};
  const ClientRequest& first = requests.front();
  handles.session =
      api.WinHttpOpen(first.agent, first.access_type,
                      first.proxy.empty() ? nullptr : first.proxy.c_str(), nullptr, 0);
  if (handles.session == nullptr) {
    results.emplace_back();
    failed(results.back(), "WinHttpOpen");
    return results;
  }
  for (const ClientRequest& request : requests) {
    results.emplace_back();
    if (!run_on_session(api, handles.session, request, results.back())) break;
  }
  return results;
}

// Each call opens and closes its own session, so no cookies carry over from one call to the next.
ClientResult run_request(const ClientRequest& request) {
  return run_requests_in_one_session({request}).front();
}

// Each byte becomes one code unit, which gives the right text only for ASCII input.
std::u16string to_utf16(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}
