#include "web/web_access.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/large_pages.h"
#include "platform/winhttp/winhttp.h"
#include "platform/winhttp/winhttp_failure.h"
#include "text/bytes_ops.h"
#include "text/conversion.h"
#include "text/text_ops.h"
#include "web/capture_response.h"
#include "web/event_pump.h"
#include "web/request_headers.h"
#include "web/status_messages.h"

namespace {

// The request's three handles, closed in the order request, connection, session.
class RequestHandles {
 public:
  explicit RequestHandles(const WinHttpFunctions* api) : api_(api) {}
  RequestHandles(const RequestHandles&) = delete;
  RequestHandles& operator=(const RequestHandles&) = delete;
  ~RequestHandles() {
    for (HINTERNET handle : {request, connection, session}) {
      if (handle) api_->WinHttpCloseHandle(handle);
    }
  }

  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;

 private:
  const WinHttpFunctions* api_;
};

// Where an address leads: the parts of it that the request is built from.
struct CrackedAddress {
  bool secure = false;
  Text host;
  INTERNET_PORT port = 0;
  std::u16string object_name;
};

bool crack_address(const WinHttpFunctions& api, const Text& address, CrackedAddress& cracked) {
  const std::u16string url = ansi_to_wide(address);
  URL_COMPONENTS components{};
  components.dwStructSize = sizeof(components);
  components.dwSchemeLength = static_cast<DWORD>(-1);
  components.dwHostNameLength = static_cast<DWORD>(-1);
  components.dwUrlPathLength = static_cast<DWORD>(-1);
  components.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!api.WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &components)) {
    return false;
  }
  cracked.host = unicode_to_ansi(bytes_from_address(
      components.lpszHostName, static_cast<std::int32_t>(components.dwHostNameLength * 2)));
  cracked.port = components.nPort;
  cracked.secure = components.nScheme == INTERNET_SCHEME_HTTPS;
  if (components.dwUrlPathLength < 1) {
    cracked.object_name = u"/";
  } else {
    // The path and then the query and fragment.
    cracked.object_name.assign(components.lpszUrlPath, components.dwUrlPathLength);
    if (components.lpszExtraInfo) {
      cracked.object_name.append(components.lpszExtraInfo, components.dwExtraInfoLength);
    }
  }
  return true;
}

const char16_t* verb_for(std::int32_t method) {
  switch (method) {
    case 1:
      return u"POST";
    case 2:
      return u"HEAD";
    case 3:
      return u"PUT";
    default:
      return u"GET";
  }
}

BOOL set_feature_option(const WinHttpFunctions& api, HINTERNET request, DWORD option, DWORD value) {
  return api.WinHttpSetOption(request, option, &value, sizeof(value));
}

// Reads are taken in slices that stay in the processor's cache, so that making room for a
// slice, reading into it and looking for a zero byte in it cost one trip to memory.
constexpr std::size_t read_slice = 256 * 1024;

// Reads one slice of at most `size` bytes onto the end of `body`; false when the read
// failed. Returns the bytes read in `read`.
bool read_slice_into(const WinHttpFunctions& api, HINTERNET request, std::size_t size,
                     ResponseBody& body, DWORD& read) {
  std::string& bytes = body.bytes;
  const std::size_t gathered = bytes.size();
  bytes.resize(gathered + size);
  read = 0;
  const BOOL ok = api.WinHttpReadData(request, &bytes[gathered], static_cast<DWORD>(size), &read);
  bytes.resize(gathered + (ok ? read : 0));
  if (body.text_length == gathered) {
    const auto* zero =
        static_cast<const char*>(std::memchr(&bytes[gathered], 0, bytes.size() - gathered));
    body.text_length = zero ? static_cast<std::size_t>(zero - bytes.data()) : bytes.size();
  }
  return ok;
}

// How reading a body ended; after a failure what was read before stays in the body.
enum class BodyEnd {
  complete,
  wait_failed,  // asking what is available failed: the body ends there, silently
  read_failed,  // a read failed: the status text says so
};

// Reads the body to its end: room for what the interface reports available (for a body with
// a Content-Length, all of it) is taken once, and that much is read in slices.
BodyEnd read_body(const WinHttpFunctions& api, HINTERNET request, ResponseBody& body) {
  std::string& bytes = body.bytes;
  for (;;) {
    DWORD available = 0;
    if (!api.WinHttpQueryDataAvailable(request, &available)) return BodyEnd::wait_failed;
    if (available < 1) return BodyEnd::complete;
    if (bytes.size() + available > bytes.capacity()) {
      bytes.reserve(bytes.size() + available);
      prefer_large_pages(bytes.data(), bytes.capacity());
    }
    while (available > 0) {
      DWORD read = 0;
      const std::size_t size = std::min<std::size_t>(available, read_slice);
      if (!read_slice_into(api, request, size, body, read)) return BodyEnd::read_failed;
      if (read < size) break;
      available -= static_cast<DWORD>(size);
    }
  }
}

// One call of web_access: the stages in order. A failure sets the status text and ends
// the pipeline; `pump_passes` counts the stages after which the unwinding handles the
// window's events, and `quiet_failure` marks the failures (credentials and options) after
// which it handles none.
class RequestPipeline {
 public:
  RequestPipeline(const WebAccessParams& params, const WinHttpFunctions* api)
      : params_(params), api_(api), handles_(api) {}

  Text run() {
    Text page_text;
    run_stages(page_text);
    if (!quiet_failure_) {
      for (int pass = 0; pass < pump_passes_; ++pass) pump_events();
    }
    return page_text;
  }

 private:
  // Called right after the failed call, while the platform still holds why it failed.
  void fail(RequestFailure failure) {
    tell_failure(failure);
    if (params_.status_text) *params_.status_text = status_message(failure);
  }
  void tell_failure(RequestFailure failure) {
    if (params_.failure) *params_.failure = WebAccessFailure{failure, failure_reason(failure)};
  }
  static FailureReason failure_reason(RequestFailure failure) {
    switch (failure) {
      case RequestFailure::sending:
      case RequestFailure::response:
      case RequestFailure::reading:
        return winhttp_last_failure();
      default:
        return {};
    }
  }
  bool failed(RequestFailure failure) {
    fail(failure);
    return false;
  }
  bool failed_quietly(RequestFailure failure) {
    quiet_failure_ = true;
    return failed(failure);
  }

  // Each stage returns false when it failed (and has set the status text); the stages
  // that end normally count one pass of the event pump each.
  void run_stages(Text& page_text) {
    if (!api_ || !api_->WinHttpCheckPlatform()) return fail(RequestFailure::platform_check);
    ++pump_passes_;
    CrackedAddress cracked;
    if (!crack_address(*api_, params_.address, cracked)) return fail(RequestFailure::url_cracking);
    ++pump_passes_;
    if (!open_handles(cracked) || !set_request_options() || !send_request()) return;

    ResponseBody response_body;
    switch (read_body(*api_, handles_.request, response_body)) {
      case BodyEnd::complete:
        break;
      case BodyEnd::wait_failed:
        tell_failure(RequestFailure::reading);
        break;
      case BodyEnd::read_failed:
        fail(RequestFailure::reading);
        break;
    }
    page_text = capture_response(*api_, handles_.request, std::move(response_body), params_,
                                 capture_objects_);
  }

  // The session, the connection and the request, and the request's time-outs.
  bool open_handles(const CrackedAddress& cracked) {
    const WebAccessParams& p = params_;
    const WinHttpFunctions& api = *api_;
    const bool named_proxy = !p.proxy.empty();
    const std::u16string proxy_name =
        named_proxy ? ansi_to_wide(cracked.secure ? p.proxy : join_text(Text("http="), p.proxy))
                    : std::u16string();
    handles_.session = api.WinHttpOpen(
        nullptr, named_proxy ? WINHTTP_ACCESS_TYPE_NAMED_PROXY : WINHTTP_ACCESS_TYPE_NO_PROXY,
        proxy_name.c_str(), nullptr, 0);
    if (!handles_.session) return failed(RequestFailure::session);
    ++pump_passes_;

    handles_.connection =
        api.WinHttpConnect(handles_.session, ansi_to_wide(cracked.host).c_str(), cracked.port, 0);
    if (!handles_.connection) return failed(RequestFailure::connection);
    ++pump_passes_;

    handles_.request =
        api.WinHttpOpenRequest(handles_.connection, verb_for(p.method), cracked.object_name.c_str(),
                               nullptr, nullptr, nullptr, cracked.secure ? WINHTTP_FLAG_SECURE : 0);
    if (!handles_.request) return failed(RequestFailure::request);
    ++pump_passes_;

    const int timeout_ms = p.timeout_seconds > 0 ? p.timeout_seconds * 1000 : 30000;
    if (!api.WinHttpSetTimeouts(handles_.request, timeout_ms, timeout_ms, timeout_ms, timeout_ms)) {
      return failed(RequestFailure::timeouts);
    }
    ++pump_passes_;
    return true;
  }

  // Credentials, the cookie and redirect options, and the request headers.
  bool set_request_options() {
    const WebAccessParams& p = params_;
    const WinHttpFunctions& api = *api_;
    const HINTERNET request = handles_.request;
    if (!p.user_name.empty() && !p.password.empty() &&
        !api.WinHttpSetCredentials(request, WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC,
                                   ansi_to_wide(p.user_name).c_str(), ansi_to_wide(p.password).c_str(),
                                   nullptr)) {
      return failed_quietly(RequestFailure::server_credentials);
    }
    if (!p.proxy_user_name.empty() && !p.proxy_password.empty() &&
        !api.WinHttpSetCredentials(request, WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC,
                                   ansi_to_wide(p.proxy_user_name).c_str(),
                                   ansi_to_wide(p.proxy_password).c_str(), nullptr)) {
      return failed_quietly(RequestFailure::proxy_credentials);
    }
    // Without a cookie variable the interface neither stores nor sends cookies of its own;
    // with one its own cookie handling stays on.
    const BOOL cookie_option_set =
        p.cookies ? set_feature_option(api, request, WINHTTP_OPTION_ENABLE_FEATURE,
                                       WINHTTP_ENABLE_SSL_REVOCATION)
                  : set_feature_option(api, request, WINHTTP_OPTION_DISABLE_FEATURE,
                                       WINHTTP_DISABLE_COOKIES);
    if (!cookie_option_set) return failed_quietly(RequestFailure::cookie_option);
    if (p.no_redirect && !set_feature_option(api, request, WINHTTP_OPTION_DISABLE_FEATURE,
                                             WINHTTP_DISABLE_REDIRECTS)) {
      return failed_quietly(RequestFailure::redirect_option);
    }

    const std::u16string headers =
        ansi_to_wide(request_headers(p.extra_headers, p.cookies ? *p.cookies : Text()));
    if (!api.WinHttpAddRequestHeaders(request, headers.c_str(), static_cast<DWORD>(headers.size()),
                                      WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
      return failed(RequestFailure::request_headers);
    }
    ++pump_passes_;
    return true;
  }

  // Sends the request with its body and waits for the response's head.
  bool send_request() {
    const WinHttpFunctions& api = *api_;
    const HINTERNET request = handles_.request;
    // The body goes as the text's bytes, unconverted, whatever the verb.
    Bytes body = text_to_bytes(params_.request_body);
    const DWORD body_length = static_cast<DWORD>(body.size());
    if (!api.WinHttpSendRequest(request, nullptr, 0, body.empty() ? nullptr : body.data(),
                                body_length, body_length, 0)) {
      return failed(RequestFailure::sending);
    }
    ++pump_passes_;

    if (!api.WinHttpReceiveResponse(request, nullptr)) return failed(RequestFailure::response);
    ++pump_passes_;
    return true;
  }

  const WebAccessParams& params_;
  const WinHttpFunctions* api_;
  // Made before the handles and so released after they are closed.
  CaptureObjects capture_objects_;
  RequestHandles handles_;
  int pump_passes_ = 0;
  bool quiet_failure_ = false;
};

}  // namespace

Text web_access(const WebAccessParams& params) {
  return RequestPipeline(params, winhttp_functions()).run();
}
