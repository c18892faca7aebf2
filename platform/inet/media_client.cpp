#include "platform/inet/media_client.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "platform/base/ascii_text.h"
#include "platform/curl/curl_failure.h"
#include "platform/curl/curl_handles.h"
#include "platform/curl/curl_option_setter.h"
#include "platform/curl/curl_transfer_policy.h"
#include "platform/curl/response_head.h"
#include "platform/curl/thread_connections.h"
#include "platform/inet/media_client_testing.h"
#include "platform/inet/media_request.h"

namespace {

// The process-wide handle, opened on the first fetch and closed when the process ends: TLS
// sessions and resolved names shared by every fetch (guarded, as fetches run side by side).
// Connections and the parsed CA store are kept by the calling thread's cache (see
// thread_connections), which its share page requests use too: a thread's cover and song, and
// its next song, reuse the connections its last requests opened, since libcurl keeps a
// connection safely within one thread at a time.
class MediaClient {
 public:
  MediaClient() : share_(curl_share_init()) {
    if (!share_) return;
    const bool set =
        curl_share_setopt(share_.get(), CURLSHOPT_LOCKFUNC, &lock) == CURLSHE_OK &&
        curl_share_setopt(share_.get(), CURLSHOPT_UNLOCKFUNC, &unlock) == CURLSHE_OK &&
        curl_share_setopt(share_.get(), CURLSHOPT_USERDATA, this) == CURLSHE_OK &&
        curl_share_setopt(share_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) ==
            CURLSHE_OK &&
        curl_share_setopt(share_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK;
    if (!set) share_.reset();
    if (share_) ++open_handles;
  }
  ~MediaClient() {
    if (share_) --open_handles;
  }
  MediaClient(const MediaClient&) = delete;
  MediaClient& operator=(const MediaClient&) = delete;

  CURLSH* share() const { return share_.get(); }

  static int handle_count() { return open_handles.load(); }

 private:
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* client) {
    static_cast<MediaClient*>(client)->guard(data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* client) {
    static_cast<MediaClient*>(client)->guard(data).unlock();
  }
  // One lock for each kind of shared data.
  std::mutex& guard(curl_lock_data data) {
    return guards_[static_cast<std::size_t>(data) % guards_.size()];
  }

  static inline std::atomic<int> open_handles{0};
  std::array<std::mutex, CURL_LOCK_DATA_LAST> guards_;
  CurlShare share_;
};

MediaClient& media_client() {
  static MediaClient client;
  return client;
}

MediaFetchResult failed(FailureKind kind) {
  return {.failure = {.kind = kind}};
}

bool is_http_address(std::string_view address) {
  return ascii_starts_with_ignoring_case(address, "http://") ||
         ascii_starts_with_ignoring_case(address, "https://");
}

// The state of one fetch, seen by libcurl's callbacks.
struct Fetch {
  const MediaReceiver& receiver;
  CURL* easy;
  ArrivalWatch arrivals;
  ResponseHeadTracker head{true};
  std::int64_t body_received = 0;
  std::int64_t body_length = -1;  // of the final response, when it declares one
  // Why a callback stopped the transfer, when one did.
  FailureReason stopped_for = {};
};

// The value of the final response's header `name`; empty when it has none.
std::string header_value(CURL* easy, const char* name) {
  curl_header* header = nullptr;
  if (curl_easy_header(easy, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return {};
  return header->value;
}

bool take_head(Fetch& fetch, long status, std::int64_t content_length) {
  const MediaReceiver& receiver = fetch.receiver;
  if (!receiver.head) return true;
  return receiver.head({
      .status = status,
      .content_length = content_length,
      .etag = header_value(fetch.easy, "ETag"),
      .last_modified = header_value(fetch.easy, "Last-Modified"),
      .content_range = header_value(fetch.easy, "Content-Range"),
      .content_type = header_value(fetch.easy, "Content-Type"),
      .retry_after = header_value(fetch.easy, "Retry-After"),
  });
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* fetch_state) {
  auto& fetch = *static_cast<Fetch*>(fetch_state);
  fetch.arrivals.arrived(size * count, ArrivalWatch::Clock::now());
  const auto step = fetch.head.add_line(std::string_view(data, size * count), fetch.easy);
  if (step == ResponseHeadTracker::Step::refused_redirect) {
    fetch.stopped_for.kind = FailureKind::redirect_failed;
    return 0;  // stops the transfer
  }
  if (step == ResponseHeadTracker::Step::final_head) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(fetch.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) {
      length = -1;
    }
    fetch.body_length = length;
    if (!take_head(fetch, fetch.head.status(), length)) {
      fetch.stopped_for.kind = FailureKind::stopped;
      return 0;
    }
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* fetch_state) {
  auto& fetch = *static_cast<Fetch*>(fetch_state);
  fetch.arrivals.arrived(size * count, ArrivalWatch::Clock::now());
  fetch.body_received += static_cast<std::int64_t>(size * count);
  const bool taken =
      !fetch.receiver.receive ||
      fetch.receiver.receive(reinterpret_cast<const std::uint8_t*>(data), size * count);
  if (taken) return size * count;
  fetch.stopped_for.kind = FailureKind::stopped;
  return 0;  // a short count makes libcurl stop with an error
}

// libcurl calls this as bytes move and about once a second while none do; a non-zero
// result stops the transfer.
int on_transfer_info(void* fetch_state, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& fetch = *static_cast<Fetch*>(fetch_state);
  const auto now = ArrivalWatch::Clock::now();
  if (fetch.arrivals.too_slow(now)) {
    // Before its answer has begun, a server that sends nothing has not answered.
    fetch.stopped_for = fetch.head.final_head_complete()
                            ? fetch.arrivals.why_too_slow(now)
                            : FailureReason{.kind = FailureKind::server_timeout};
    return 1;
  }
  if (fetch.receiver.progress && !fetch.receiver.progress(fetch.body_received, fetch.body_length)) {
    fetch.stopped_for.kind = FailureKind::stopped;
    return 1;
  }
  return 0;
}

// The request headers: "Accept", the wish to keep the connection for the next fetch (an
// HTTP/1.0 server closes it otherwise), and for part of a body the range and its validator.
bool request_headers(CurlSlist& headers, const MediaRange& range) {
  if (!append_header(headers, "Accept: */*") || !append_header(headers, "Connection: keep-alive"))
    return false;
  if (range.first_byte <= 0) return true;
  const std::string range_line = "Range: bytes=" + std::to_string(range.first_byte) + "-";
  if (!append_header(headers, range_line.c_str())) return false;
  return range.if_range.empty() || append_header(headers, ("If-Range: " + range.if_range).c_str());
}

bool configure(CURL* easy, CURLSH* share, const std::string& address, bool secure, Fetch& fetch,
               const CurlSlist& headers) {
  if (!apply_transfer_policy(easy, secure, true)) return false;
  CurlOptionSetter set(easy);
  set(CURLOPT_SHARE, share);
  set(CURLOPT_URL, address.c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  set(CURLOPT_USERAGENT, media_user_agent.data());  // a literal, so NUL-terminated
  set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(media_connect_timeout.count()));
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &on_transfer_info);
  set(CURLOPT_XFERINFODATA, &fetch);
  set(CURLOPT_HEADERFUNCTION, &on_header);
  set(CURLOPT_HEADERDATA, &fetch);
  set(CURLOPT_WRITEFUNCTION, &on_body);
  set(CURLOPT_WRITEDATA, &fetch);
  return set.ok();
}

}  // namespace

MediaFetchResult media_fetch(std::string_view url, const MediaReceiver& receiver,
                             const MediaRange& range) {
  const std::string address(url.substr(0, url.find('#')));
  if (!is_http_address(address)) return failed(FailureKind::invalid_address);
  if (!curl_library_ready()) return failed(FailureKind::other);

  const MediaClient& client = media_client();
  if (client.share() == nullptr) return failed(FailureKind::other);
  const CurlEasy handle(curl_easy_init());
  CURL* const easy = handle.get();
  if (easy == nullptr) return failed(FailureKind::other);
  CurlSlist headers;
  if (!request_headers(headers, range)) return failed(FailureKind::other);

  Fetch fetch{receiver, easy,
              ArrivalWatch(media_client_arrival_limits(), ArrivalWatch::Clock::now())};
  const bool secure = ascii_starts_with_ignoring_case(address, "https:");
  if (!configure(easy, client.share(), address, secure, fetch, headers))
    return failed(FailureKind::other);
  const CURLcode result = perform_in_thread_connections(easy);

  MediaFetchResult outcome;
  outcome.responded = fetch.head.final_head_complete();
  outcome.status = outcome.responded ? fetch.head.status() : 0;
  outcome.complete = outcome.responded && result == CURLE_OK;
  if (fetch.stopped_for.kind != FailureKind::none) {
    outcome.failure = fetch.stopped_for;
  } else {
    outcome.failure.kind = curl_failure_kind(result, fetch.head.redirect_pending());
  }
  return outcome;
}

int media_client_handle_count() {
  return MediaClient::handle_count();
}

void media_client_trust_extra_ca_file(const std::string& path) {
  trust_extra_ca_file(path);
}
