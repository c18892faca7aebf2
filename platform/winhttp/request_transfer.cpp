#include "platform/winhttp/request_transfer.h"

#include <algorithm>
#include <cstring>

#include "platform/base/waiting_hook.h"
#include "platform/curl/curl_failure.h"
#include "platform/curl/curl_option_setter.h"
#include "platform/curl/curl_transfer_policy.h"
#include "platform/winhttp/winhttp.h"

namespace {

// Body bytes held before the transfer pauses for the caller to take them.
constexpr std::size_t body_hold_limit = 2 * 1024 * 1024;
// The most a single read is offered of what the Content-Length promises, so that a length
// a server announces but never sends costs a caller no more than this.
constexpr std::size_t longest_promised_read = 64 * 1024 * 1024;
// Longest single wait inside the driving loop, so the caller's waiting hook runs often.
constexpr int longest_wait_ms = waiting_hook_interval_ms;

bool is_limited(int timeout_ms) {
  return timeout_ms > 0;
}

long connect_timeout_ms(const TransferTimeouts& timeouts) {
  if (!is_limited(timeouts.connect_ms)) return 0;  // libcurl's own default then applies
  return static_cast<long>(timeouts.connect_ms) +
         (is_limited(timeouts.resolve_ms) ? timeouts.resolve_ms : 0);
}

// The error code the interface reports for a failure of that kind; never ERROR_SUCCESS, so
// that a failure cannot pass for success.
DWORD winhttp_error_for(FailureKind kind) {
  switch (kind) {
    case FailureKind::name_not_resolved:
      return ERROR_WINHTTP_NAME_NOT_RESOLVED;
    case FailureKind::cannot_connect:
      return ERROR_WINHTTP_CANNOT_CONNECT;
    case FailureKind::server_timeout:
    case FailureKind::stalled:
    case FailureKind::trickle:
      return ERROR_WINHTTP_TIMEOUT;
    case FailureKind::certificate_untrusted:
      return ERROR_WINHTTP_SECURE_INVALID_CA;
    case FailureKind::secure_channel_failed:
      return ERROR_WINHTTP_SECURE_FAILURE;
    case FailureKind::redirect_failed:
      return ERROR_WINHTTP_REDIRECT_FAILED;
    case FailureKind::bad_response:
      return ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    case FailureKind::connection_broken:
    case FailureKind::cut_short:
      return ERROR_WINHTTP_CONNECTION_ERROR;
    case FailureKind::stopped:
      return ERROR_WINHTTP_OPERATION_CANCELLED;
    default:
      return ERROR_WINHTTP_INTERNAL_ERROR;
  }
}

}  // namespace

RequestTransfer::~RequestTransfer() {
  if (attached_) curl_multi_remove_handle(multi_, easy_.get());
}

CURLcode RequestTransfer::configure() {
  easy_.reset(curl_easy_init());
  multi_ = thread_connections();
  if (!easy_ || multi_ == nullptr) return CURLE_OUT_OF_MEMORY;
  for (const std::string& line : setup_.header_lines) {
    if (!append_header(header_list_, line.c_str())) return CURLE_OUT_OF_MEMORY;
  }
  if (!apply_transfer_policy(easy_.get(), setup_.secure, setup_.follow_redirects)) {
    return CURLE_FAILED_INIT;
  }
  for (const auto step : {&RequestTransfer::set_request_line_and_body,
                          &RequestTransfer::set_credentials_and_proxy,
                          &RequestTransfer::set_callbacks}) {
    if (const CURLcode code = (this->*step)(); code != CURLE_OK) return code;
  }
  if (curl_multi_add_handle(multi_, easy_.get()) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  attached_ = true;
  return CURLE_OK;
}

CURLcode RequestTransfer::set_request_line_and_body() {
  CurlOptionSetter set(easy_.get());
  set(CURLOPT_URL, setup_.url.c_str());
  set(CURLOPT_PATH_AS_IS, 1L);  // the object name goes out as the caller gave it
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // A HEAD response has no body, whatever its Content-Length says. libcurl knows that unless
  // the HEAD request carries a body of its own; then the transfer ends at the final head.
  ends_at_final_head_ = setup_.verb == "HEAD" && setup_.sends_body;
  if (setup_.verb == "HEAD" && !setup_.sends_body) {
    set(CURLOPT_NOBODY, 1L);
  } else if (setup_.sends_body) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(setup_.body.size()));
    set(CURLOPT_POSTFIELDS, setup_.body.data());
    if (setup_.verb != "POST") set(CURLOPT_CUSTOMREQUEST, setup_.verb.c_str());
  } else if (setup_.verb != "GET") {
    set(CURLOPT_CUSTOMREQUEST, setup_.verb.c_str());
  }
  if (setup_.http_1_0) set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  set(CURLOPT_HTTPHEADER, header_list_.get());
  return set.code();
}

CURLcode RequestTransfer::set_credentials_and_proxy() {
  CurlOptionSetter set(easy_.get());
  if (!setup_.proxy.empty()) {
    set(CURLOPT_PROXY, ("http://" + setup_.proxy).c_str());
    // A connection through a proxy (a tunnel the proxy let through with this request's
    // credentials) serves this request alone.
    set(CURLOPT_FORBID_REUSE, 1L);
  }
  if (setup_.server_credentials) {
    set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    set(CURLOPT_USERNAME, setup_.server_credentials->first.c_str());
    set(CURLOPT_PASSWORD, setup_.server_credentials->second.c_str());
  }
  if (setup_.proxy_credentials) {
    set(CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    set(CURLOPT_PROXYUSERNAME, setup_.proxy_credentials->first.c_str());
    set(CURLOPT_PROXYPASSWORD, setup_.proxy_credentials->second.c_str());
  }
  if (setup_.cookie_store != nullptr) {
    set(CURLOPT_SHARE, setup_.cookie_store);
    set(CURLOPT_COOKIEFILE, "");  // turns the cookie engine on, reading no file
  }
  set(CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms(setup_.timeouts));
  return set.code();
}

CURLcode RequestTransfer::set_callbacks() {
  CurlOptionSetter set(easy_.get());
  // Told when the transfer ends, whoever drives the thread's handle then.
  set(CURLOPT_PRIVATE, static_cast<void*>(static_cast<FinishedTransferListener*>(this)));
  set(CURLOPT_HEADERFUNCTION, &RequestTransfer::on_header);
  set(CURLOPT_HEADERDATA, this);
  set(CURLOPT_WRITEFUNCTION, &RequestTransfer::on_body);
  set(CURLOPT_WRITEDATA, this);
  // The debug stream tells when the request has gone out; it is turned off once the
  // response begins, so that the body's bytes do not pass through it.
  set(CURLOPT_DEBUGFUNCTION, &RequestTransfer::on_debug);
  set(CURLOPT_DEBUGDATA, this);
  set(CURLOPT_VERBOSE, 1L);
  return set.code();
}

TransferOutcome RequestTransfer::start(TransferSetup setup) {
  setup_ = std::move(setup);
  head_.emplace(setup_.follow_redirects);
  if (const CURLcode code = configure(); code != CURLE_OK) {
    return {code == CURLE_OUT_OF_MEMORY ? ERROR_NOT_ENOUGH_MEMORY : ERROR_WINHTTP_INTERNAL_ERROR,
            {.kind = FailureKind::other}};
  }
  // Resolving, connecting and the TLS handshake are bounded by libcurl's connect time-out;
  // after that, the upload of the body by the send time-out.
  drive([this] { return head_sent_ || response_started_; }, 0);
  const std::size_t body_size = setup_.sends_body ? setup_.body.size() : 0;
  const auto sent = [&] { return (head_sent_ && body_sent_ >= body_size) || response_started_; };
  drive(sent, setup_.timeouts.send_ms);
  // A failure after the request went out belongs to the response.
  return finished_ && result_ != CURLE_OK && !sent() ? failure() : TransferOutcome{};
}

TransferOutcome RequestTransfer::await_final_head() {
  if (!response_deadline_ && is_limited(setup_.timeouts.receive_ms)) {
    response_deadline_ = std::chrono::steady_clock::now() + response_time_limit();
  }
  drive([this] { return head_->final_head_complete(); }, setup_.timeouts.receive_ms);
  if (head_->final_head_complete()) return {};
  if (result_ != CURLE_OK) return failure();
  return {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, {.kind = FailureKind::bad_response}};
}

TransferOutcome RequestTransfer::await_body(std::size_t& available) {
  drive([this] { return held() > 0; }, setup_.timeouts.receive_ms);
  available = held() > 0 ? held() + std::min(promised(), longest_promised_read) : 0;
  return available > 0 || result_ == CURLE_OK ? TransferOutcome{} : failure();
}

std::chrono::milliseconds RequestTransfer::response_time_limit() const {
  return 2 * std::chrono::milliseconds(setup_.timeouts.receive_ms);
}

std::size_t RequestTransfer::read(void* destination, std::size_t size) {
  const std::size_t taken = std::min(size, held());
  std::memcpy(destination, body_.data() + body_read_, taken);
  body_read_ += taken;
  const std::size_t wanted = std::min(size - taken, promised());
  if (wanted == 0) return taken;
  direct_ = static_cast<std::uint8_t*>(destination) + taken;
  direct_size_ = wanted;
  direct_filled_ = 0;
  drive([this] { return direct_filled_ == direct_size_; }, setup_.timeouts.receive_ms);
  direct_ = nullptr;
  return taken + direct_filled_;
}

std::size_t RequestTransfer::promised() const {
  if (finished_ || easy_ == nullptr) return 0;
  curl_off_t length = -1;
  if (curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
      length < 0 || static_cast<std::uint64_t>(length) <= body_received_) {
    return 0;
  }
  return static_cast<std::size_t>(static_cast<std::uint64_t>(length) - body_received_);
}

void RequestTransfer::stop_watching_debug_stream() {
  curl_easy_setopt(easy_.get(), CURLOPT_VERBOSE, 0L);
  watching_debug_stream_ = false;
}

template <typename Condition>
void RequestTransfer::drive(Condition reached, int idle_limit_ms) {
  auto last_activity = std::chrono::steady_clock::now();
  std::uint64_t activity_seen = activity_;
  while (!finished_ && !reached()) {
    if (!run_waiting_hook()) {
      cancelled_ = true;
      finish(CURLE_ABORTED_BY_CALLBACK);
      break;
    }
    if (ends_at_final_head_ && head_->final_head_complete()) {
      finish(CURLE_OK);
      break;
    }
    if (paused_ && held() == 0) {
      paused_ = false;
      if (const CURLcode code = curl_easy_pause(easy_.get(), CURLPAUSE_CONT); code != CURLE_OK) {
        finish(code);
      }
      continue;
    }
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      finish(CURLE_OUT_OF_MEMORY);
      break;
    }
    // This transfer or another of the thread's may have ended.
    take_finished_transfers(multi_);
    if (finished_ || reached()) break;
    if (watching_debug_stream_ && response_started_) stop_watching_debug_stream();

    const auto now = std::chrono::steady_clock::now();
    if (activity_ != activity_seen) {
      activity_seen = activity_;
      last_activity = now;
    }
    int wait_ms = longest_wait_ms;
    if (is_limited(idle_limit_ms)) {
      const auto idle =
          std::chrono::duration_cast<std::chrono::milliseconds>(now - last_activity).count();
      if (idle >= idle_limit_ms) {
        finish_stalled(idle_limit_ms);
        break;
      }
      wait_ms = std::min<int>(wait_ms, static_cast<int>(idle_limit_ms - idle));
    }
    if (response_deadline_) {
      if (now >= *response_deadline_) {
        finish_past_deadline();
        break;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*response_deadline_ - now).count();
      wait_ms = std::min<int>(wait_ms, static_cast<int>(left) + 1);
    }
    if (curl_multi_poll(multi_, nullptr, 0, wait_ms, nullptr) != CURLM_OK) {
      finish(CURLE_OUT_OF_MEMORY);
      break;
    }
  }
}

void RequestTransfer::finish(CURLcode result) {
  finished_ = true;
  result_ = result;
  if (attached_) {
    curl_multi_remove_handle(multi_, easy_.get());
    attached_ = false;
  }
}

void RequestTransfer::finish_stalled(int idle_limit_ms) {
  time_out_ = head_->final_head_complete()
                  ? FailureReason{.kind = FailureKind::stalled, .limit_ms = idle_limit_ms}
                  : FailureReason{.kind = FailureKind::server_timeout};
  finish(CURLE_OPERATION_TIMEDOUT);
}

void RequestTransfer::finish_past_deadline() {
  // Fewer body bytes arrived than the Content-Length announced; without one, no more than
  // those that did.
  const std::uint64_t needed = body_received_ + std::max<std::size_t>(promised(), 1);
  time_out_ = head_->final_head_complete()
                  ? FailureReason{.kind = FailureKind::trickle,
                                  .limit_ms = response_time_limit().count(),
                                  .limit_bytes = static_cast<std::int64_t>(needed)}
                  : FailureReason{.kind = FailureKind::server_timeout};
  finish(CURLE_OPERATION_TIMEDOUT);
}

TransferOutcome RequestTransfer::failure() const {
  FailureReason reason = failure_reason();
  // libcurl running out of memory is the one failure whose code no kind tells.
  const DWORD error = result_ == CURLE_OUT_OF_MEMORY && reason.kind == FailureKind::other
                          ? ERROR_NOT_ENOUGH_MEMORY
                          : winhttp_error_for(reason.kind);
  return {error, std::move(reason)};
}

FailureReason RequestTransfer::failure_reason() const {
  if (cancelled_) return {.kind = FailureKind::stopped};
  if (time_out_) return *time_out_;
  if (refused_redirect_) return {.kind = FailureKind::redirect_failed};
  const FailureKind kind = curl_failure_kind(result_, head_->redirect_pending());
  // Before the request went out, the way to the server was never open.
  const bool broken = kind == FailureKind::connection_broken || kind == FailureKind::cut_short;
  return {.kind = broken && !head_sent_ ? FailureKind::cannot_connect : kind};
}

std::size_t RequestTransfer::on_header(char* data, std::size_t size, std::size_t count,
                                       void* self) {
  auto& transfer = *static_cast<RequestTransfer*>(self);
  ++transfer.activity_;
  transfer.response_started_ = true;
  const auto step =
      transfer.head_->add_line(std::string_view(data, size * count), transfer.easy_.get());
  if (step == ResponseHeadTracker::Step::refused_redirect) {
    transfer.refused_redirect_ = true;
    return 0;  // stops the transfer
  }
  return size * count;
}

std::size_t RequestTransfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
  auto& transfer = *static_cast<RequestTransfer*>(self);
  const std::size_t length = size * count;
  std::size_t direct = 0;
  if (transfer.direct_ != nullptr && transfer.direct_filled_ < transfer.direct_size_) {
    direct = std::min(length, transfer.direct_size_ - transfer.direct_filled_);
    std::memcpy(transfer.direct_ + transfer.direct_filled_, data, direct);
    transfer.direct_filled_ += direct;
  } else if (transfer.held() >= (transfer.promised() > 0 ? 1 : body_hold_limit)) {
    // With a Content-Length, what comes after the first piece waits in libcurl for a read
    // that takes it straight into the caller's buffer; without one, bytes are held up to a
    // bounded amount. The same holds once a read has all it asked for.
    transfer.paused_ = true;
    return CURL_WRITEFUNC_PAUSE;  // libcurl keeps these bytes and hands them again on resume
  }
  if (transfer.body_read_ == transfer.body_.size()) {
    transfer.body_.clear();
    transfer.body_read_ = 0;
  }
  // What a read does not take is held for the next.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
  transfer.body_.insert(transfer.body_.end(), bytes + direct, bytes + length);
  transfer.body_received_ += length;
  ++transfer.activity_;
  return length;
}

int RequestTransfer::on_debug(CURL*, curl_infotype type, char* data, std::size_t size, void* self) {
  auto& transfer = *static_cast<RequestTransfer*>(self);
  switch (type) {
    case CURLINFO_HEADER_OUT:
      // A proxy's CONNECT goes out before the request itself does.
      if (std::string_view(data, size).substr(0, 8) != "CONNECT ") transfer.head_sent_ = true;
      ++transfer.activity_;
      break;
    case CURLINFO_DATA_OUT:
      transfer.body_sent_ += size;
      ++transfer.activity_;
      break;
    case CURLINFO_HEADER_IN:
    case CURLINFO_DATA_IN:
    case CURLINFO_SSL_DATA_IN:
    case CURLINFO_SSL_DATA_OUT:
      ++transfer.activity_;
      break;
    default:
      break;
  }
  return 0;
}
