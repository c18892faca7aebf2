#pragma once
// One HTTP request in flight, driven through libcurl's multi interface on the caller's thread,
// in the thread's cache of connections (see thread_connections), so that the next request to
// the same server reuses its connection:
// started and sent, then its final response head awaited, then its body handed out piece by
// piece as it arrives. Bytes that arrive while no read waits for them are held, up to a
// bounded amount; beyond that the transfer pauses until the caller has taken what is there.
// A read of bytes the Content-Length still promises receives them straight into the
// caller's buffer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/failure_reason.h"
#include "platform/base/win_types.h"
#include "platform/curl/curl_handles.h"
#include "platform/curl/response_head.h"
#include "platform/curl/thread_connections.h"

// In milliseconds; 0 or less means no limit.
struct TransferTimeouts {
  int resolve_ms = 0;
  int connect_ms = 60000;
  int send_ms = 30000;
  int receive_ms = 30000;
};

struct TransferSetup {
  std::string url;
  std::string verb;
  std::string body;
  bool sends_body = false;  // a body (perhaps empty) goes with a Content-Length
  bool http_1_0 = false;
  std::vector<std::string> header_lines;  // exactly the lines to send, and removals ("Name:")
  std::string proxy;                      // "host:port" or empty
  std::optional<std::pair<std::string, std::string>> server_credentials;
  std::optional<std::pair<std::string, std::string>> proxy_credentials;
  CURLSH* cookie_store = nullptr;  // null: no cookies are kept or sent
  bool follow_redirects = true;
  bool secure = false;
  TransferTimeouts timeouts;
};

// How a step of the transfer ended: ERROR_SUCCESS, or the platform error code of its failure
// and why it failed, as the transfer knew it. The code is derived from the reason.
struct TransferOutcome {
  DWORD error = ERROR_SUCCESS;
  FailureReason reason = {};

  bool succeeded() const { return error == ERROR_SUCCESS; }
};

class RequestTransfer : private FinishedTransferListener {
 public:
  RequestTransfer() = default;
  // Taken out of the thread's handle, its connection kept there for the next request.
  ~RequestTransfer();
  RequestTransfer(const RequestTransfer&) = delete;  // libcurl keeps pointers to this object
  RequestTransfer& operator=(const RequestTransfer&) = delete;

  // Sets the transfer up and drives it until the request has been sent.
  TransferOutcome start(TransferSetup setup);
  // Drives it until the final response's head has arrived.
  TransferOutcome await_final_head();
  // Drives it until body bytes are held or the body has ended. `available` is then 0 at the
  // end, or the held bytes and those the Content-Length still promises (bounded), so that a
  // caller can size its buffer for the whole body at once. Held bytes are reported before a
  // failure of the connection.
  TransferOutcome await_body(std::size_t& available);
  // Fills `destination` with up to `size` bytes: the held ones, then, within what the
  // Content-Length promises, bytes received straight into it. Returns their number, which
  // is short of `size` when the connection failed or timed out first; the next await_body
  // reports that failure.
  std::size_t read(void* destination, std::size_t size);

  const ResponseHeadTracker& head() const { return *head_; }

 private:
  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
  static int on_debug(CURL*, curl_infotype type, char* data, std::size_t size, void* self);

  CURLcode configure();
  CURLcode set_request_line_and_body();
  CURLcode set_credentials_and_proxy();
  CURLcode set_callbacks();
  // Drives the transfer until `reached` holds or it ends; fails it with a time-out once
  // `idle_limit_ms` (if above 0) passes without anything being sent or received.
  template <typename Condition>
  void drive(Condition reached, int idle_limit_ms);
  void finish(CURLcode result);
  void transfer_finished(CURLcode result) override { finish(result); }
  // Ends the transfer with a time-out, and why: before the final head the server did not
  // answer; after it the body stalled (nothing for `idle_limit_ms`) or trickled (the whole
  // response not there by its deadline).
  void finish_stalled(int idle_limit_ms);
  void finish_past_deadline();
  TransferOutcome failure() const;
  FailureReason failure_reason() const;
  // The bound on the whole response, head and body.
  std::chrono::milliseconds response_time_limit() const;
  std::size_t held() const { return body_.size() - body_read_; }
  // Body bytes the Content-Length announces beyond those received; 0 when it gave none.
  std::size_t promised() const;
  void stop_watching_debug_stream();

  TransferSetup setup_;
  CURLM* multi_ = nullptr;  // the thread's; the transfer is in it while attached_
  CurlEasy easy_;
  CurlSlist header_list_;
  std::optional<ResponseHeadTracker> head_;
  bool attached_ = false;  // easy_ is in multi_

  bool head_sent_ = false;
  std::size_t body_sent_ = 0;
  bool response_started_ = false;
  bool refused_redirect_ = false;
  bool paused_ = false;
  bool ends_at_final_head_ = false;  // a HEAD request with a body
  std::uint64_t activity_ = 0;       // counts callbacks that moved bytes
  bool watching_debug_stream_ = true;

  std::vector<std::uint8_t> body_;  // held bytes
  std::size_t body_read_ = 0;
  std::uint64_t body_received_ = 0;
  // The caller's buffer while a read receives into it, and how much of it is filled.
  std::uint8_t* direct_ = nullptr;
  std::size_t direct_size_ = 0;
  std::size_t direct_filled_ = 0;

  // The whole response, head and body, must have arrived by then: twice the receive
  // time-out after it is first awaited, so that a server trickling bytes cannot hold the
  // request forever while no single wait reaches the receive time-out.
  std::optional<std::chrono::steady_clock::time_point> response_deadline_;

  bool finished_ = false;
  CURLcode result_ = CURLE_OK;
  std::optional<FailureReason> time_out_;  // why the transfer timed out, when it did
  bool cancelled_ = false;                 // the caller's waiting hook gave the wait up
};
