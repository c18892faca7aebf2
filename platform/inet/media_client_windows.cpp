// The media download client over the system's WinINet: one internet handle for the process,
// and per fetch a connection and a request that are closed when the fetch ends.
//
// WinINet blocks in its calls, so time is bounded by its own time-outs (connecting, and the
// wait for each piece, set to the stall limit) and by watching what arrives between reads;
// progress is told after each read. The calls that wait (sending the request and awaiting
// its head, and awaiting the next piece) run on the fetch's one waiting-call thread, so the
// waiting hook runs meanwhile; when the hook gives a wait up, the fetch ends and closing its
// request ends the call.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cwchar>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/waiting_call_thread.h"
#include "platform/codepage/wide_utf8.h"
#include "platform/inet/media_client.h"
#include "platform/inet/media_client_testing.h"
#include "platform/inet/media_request.h"

namespace {

constexpr DWORD read_buffer_size = 64 * 1024;

struct InternetClose {
  void operator()(HINTERNET handle) const noexcept { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetClose>;

std::atomic<int> open_handles{0};

// The process-wide handle, opened on the first fetch and closed when the process ends. It
// configures no proxy of its own: the system's settings apply.
class MediaSession {
 public:
  MediaSession()
      : handle_(
            InternetOpenW(std::wstring(media_user_agent.begin(), media_user_agent.end()).c_str(),
                          INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)) {
    if (!handle_) return;
    ++open_handles;
    DWORD timeout = static_cast<DWORD>(media_connect_timeout.count());
    InternetSetOptionW(handle_.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    // Songs saved side by side each keep a connection of their own to the media host: as
    // many as a browser opens to one host, for HTTP/1.0 requests as for others.
    DWORD connections = 6;
    for (const DWORD option :
         {INTERNET_OPTION_MAX_CONNS_PER_SERVER, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER}) {
      InternetSetOptionW(nullptr, option, &connections, sizeof connections);
    }
  }
  ~MediaSession() {
    if (handle_) --open_handles;
  }
  MediaSession(const MediaSession&) = delete;
  MediaSession& operator=(const MediaSession&) = delete;

  HINTERNET get() const { return handle_.get(); }

 private:
  InternetHandle handle_;
};

MediaSession& media_session() {
  static MediaSession session;
  return session;
}

// What the WinINet error of a failed call means for the user.
FailureKind failure_kind(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return FailureKind::name_not_resolved;
    case ERROR_INTERNET_CANNOT_CONNECT:
      return FailureKind::cannot_connect;
    case ERROR_INTERNET_TIMEOUT:
      return FailureKind::server_timeout;
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SEC_INVALID_CERT:
      return FailureKind::certificate_untrusted;
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
      return FailureKind::secure_channel_failed;
    case ERROR_HTTP_REDIRECT_FAILED:
      return FailureKind::redirect_failed;
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
      return FailureKind::bad_response;
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
      return FailureKind::connection_broken;
    default:
      return FailureKind::other;
  }
}

FailureReason failure_of_last_call() {
  return {.kind = failure_kind(GetLastError())};
}

// The parts of an address a request is built from.
struct Address {
  bool secure = false;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring user;
  std::wstring password;
  std::wstring path;  // with the query
};

bool crack(const std::wstring& url, Address& address) {
  std::array<wchar_t, INTERNET_MAX_HOST_NAME_LENGTH> host{};
  std::array<wchar_t, INTERNET_MAX_USER_NAME_LENGTH> user{};
  std::array<wchar_t, INTERNET_MAX_PASSWORD_LENGTH> password{};
  std::wstring path(url.size() + 1, L'\0');
  std::wstring extra(url.size() + 1, L'\0');
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host.data();
  parts.dwHostNameLength = static_cast<DWORD>(host.size());
  parts.lpszUserName = user.data();
  parts.dwUserNameLength = static_cast<DWORD>(user.size());
  parts.lpszPassword = password.data();
  parts.dwPasswordLength = static_cast<DWORD>(password.size());
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  parts.lpszExtraInfo = extra.data();
  parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
  if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  address.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  address.host.assign(host.data(), parts.dwHostNameLength);
  address.port = parts.nPort;
  address.user.assign(user.data(), parts.dwUserNameLength);
  address.password.assign(password.data(), parts.dwPasswordLength);
  address.path.assign(path.data(), parts.dwUrlPathLength);
  address.path.append(extra.data(), parts.dwExtraInfoLength);
  if (address.path.empty()) address.path = L"/";
  return !address.host.empty();
}

// A number the response's headers carry, or -1 when the header is missing.
std::int64_t header_number(HINTERNET request, DWORD header) {
  std::array<wchar_t, 32> text{};
  DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (!HttpQueryInfoW(request, header, text.data(), &size, nullptr)) return -1;
  wchar_t* end = nullptr;
  const long long number = std::wcstoll(text.data(), &end, 10);
  return end != text.data() && number >= 0 ? number : -1;
}

// A header of the response as text; empty when it is missing.
std::string header_text(HINTERNET request, DWORD header) {
  std::array<wchar_t, 256> text{};
  DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (!HttpQueryInfoW(request, header, text.data(), &size, nullptr)) return {};
  // Validators and ranges are ASCII.
  std::string narrow;
  for (std::size_t i = 0; i < size / sizeof(wchar_t); ++i) {
    narrow.push_back(static_cast<char>(text[i] < 0x80 ? text[i] : L'?'));
  }
  return narrow;
}

// The extra request headers for part of a body: its range and the version it must be.
std::wstring range_headers(const MediaRange& range) {
  if (range.first_byte <= 0) return {};
  std::wstring lines = L"Range: bytes=" + std::to_wstring(range.first_byte) + L"-\r\n";
  if (!range.if_range.empty()) {
    lines += L"If-Range: " + std::wstring(range.if_range.begin(), range.if_range.end()) + L"\r\n";
  }
  return lines;
}

// Sending the request and waiting for each piece of the answer give up after the stall limit.
void limit_waits(HINTERNET request, std::chrono::milliseconds stall) {
  DWORD timeout = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(
      stall.count(), 1, std::numeric_limits<DWORD>::max()));
  for (const DWORD option : {INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT}) {
    InternetSetOptionW(request, option, &timeout, sizeof timeout);
  }
}

// Waits for what has arrived rather than for a full buffer, so slow pieces are seen: whether
// the wait succeeded and the bytes ready to be read (0 at the end of the body); nothing when
// the wait was given up.
std::optional<std::pair<BOOL, DWORD>> wait_for_piece(HINTERNET request, WaitingCallThread& waits) {
  return waits.call([request] {
    DWORD available = 0;
    const BOOL ready = InternetQueryDataAvailable(request, &available, 0, 0);
    return std::pair(ready, available);
  });
}

// Reads the body to its end, handing each piece to the receiver and telling the progress.
// Kind none when the whole body was read; otherwise why not: a read that failed or timed out
// (the wait for a piece is bounded by the stall limit), a body that ended short of its
// announced length, a server that became too slow, a wait given up, or a receiver or progress
// that said stop.
FailureReason read_body(HINTERNET request, WaitingCallThread& waits, const MediaReceiver& receiver,
                        std::int64_t length, ArrivalWatch& arrivals) {
  const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[read_buffer_size]);
  // A read that fails in the body is a connection that broke, unless it waited out the stall
  // limit (the wait for a piece is bounded by it), whatever code the system then reports; the
  // watch knows whether that limit was reached.
  const auto read_failure = [&] {
    const auto now = ArrivalWatch::Clock::now();
    return arrivals.too_slow(now) ? arrivals.why_too_slow(now)
                                  : FailureReason{.kind = FailureKind::connection_broken};
  };
  std::int64_t received = 0;
  for (;;) {
    const auto waited = wait_for_piece(request, waits);
    if (!waited) return {.kind = FailureKind::stopped};  // the wait was given up
    if (!waited->first) return read_failure();
    const DWORD available = waited->second;
    DWORD read = 0;
    if (!InternetReadFile(request, buffer.get(), std::clamp<DWORD>(available, 1, read_buffer_size),
                          &read)) {
      return read_failure();
    }
    // The end of the body: whole only when it holds all the bytes its length announced.
    if (read == 0) {
      if (length >= 0 && received != length) return {.kind = FailureKind::cut_short};
      return {};
    }
    const auto now = ArrivalWatch::Clock::now();
    arrivals.arrived(read, now);
    received += read;
    if (receiver.receive && !receiver.receive(buffer.get(), read)) {
      return {.kind = FailureKind::stopped};
    }
    if (arrivals.too_slow(now)) return arrivals.why_too_slow(now);
    if (receiver.progress && !receiver.progress(received, length)) {
      return {.kind = FailureKind::stopped};
    }
  }
}

bool take_head(HINTERNET request, const MediaReceiver& receiver, long status, std::int64_t length) {
  if (!receiver.head) return true;
  return receiver.head({
      .status = status,
      .content_length = length,
      .etag = header_text(request, HTTP_QUERY_ETAG),
      .last_modified = header_text(request, HTTP_QUERY_LAST_MODIFIED),
      .content_range = header_text(request, HTTP_QUERY_CONTENT_RANGE),
      .content_type = header_text(request, HTTP_QUERY_CONTENT_TYPE),
      .retry_after = header_text(request, HTTP_QUERY_RETRY_AFTER),
  });
}

}  // namespace

MediaFetchResult media_fetch(std::string_view url, const MediaReceiver& receiver,
                             const MediaRange& range) {
  MediaFetchResult result;
  const std::wstring wide_url = wide_from_utf8(url.substr(0, url.find('#')));
  Address address;
  if (!crack(wide_url, address)) return {.failure = {.kind = FailureKind::invalid_address}};

  const HINTERNET session = media_session().get();
  if (session == nullptr) return {.failure = failure_of_last_call()};

  const InternetHandle connection(InternetConnectW(
      session, address.host.c_str(), address.port,
      address.user.empty() ? nullptr : address.user.c_str(),
      address.user.empty() ? nullptr : address.password.c_str(), INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return {.failure = failure_of_last_call()};
  const wchar_t* accept_types[] = {L"*/*", nullptr};
  // The connection stays for the fetches that follow, on this thread or another.
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
  if (address.secure) flags |= INTERNET_FLAG_SECURE;
  const InternetHandle request(HttpOpenRequestW(connection.get(), L"GET", address.path.c_str(),
                                                L"HTTP/1.0", nullptr, accept_types, flags, 0));
  if (!request) return {.failure = failure_of_last_call()};
  const ArrivalLimits limits = media_client_arrival_limits();
  limit_waits(request.get(), limits.stall);
  WaitingCallThread waits;
  const std::optional<BOOL> sent =
      waits.call([handle = request.get(), headers = range_headers(range)] {
        return HttpSendRequestW(handle, headers.empty() ? nullptr : headers.c_str(),
                                static_cast<DWORD>(headers.size()), nullptr, 0);
      });
  if (!sent) return {.failure = {.kind = FailureKind::stopped}};  // the wait was given up
  if (!*sent) return {.failure = failure_of_last_call()};

  result.responded = true;
  result.status = static_cast<long>(header_number(request.get(), HTTP_QUERY_STATUS_CODE));
  const std::int64_t length = header_number(request.get(), HTTP_QUERY_CONTENT_LENGTH);
  if (!take_head(request.get(), receiver, result.status, length)) {
    result.failure.kind = FailureKind::stopped;
    return result;
  }
  // The body's pace is watched from the moment the head is in.
  ArrivalWatch arrivals(limits, ArrivalWatch::Clock::now());
  result.failure = read_body(request.get(), waits, receiver, length, arrivals);
  result.complete = result.failure.kind == FailureKind::none;
  return result;
}

int media_client_handle_count() {
  return open_handles.load();
}
