/*
 * Keeps one libcurl multi handle per thread and drives a single easy transfer in it until that
 * transfer's own end is reported. The transfer names a TransferEnd as CURLOPT_PRIVATE, and
 * take_finished_transfers routes each done message to the listener so named, so the ends of other
 * transfers sharing the handle reach their own owners. Once added, the easy handle is removed on
 * every exit, before its TransferEnd goes out of scope.
 */
#include "platform/curl/thread_connections.h"

#include <optional>

#include "platform/curl/curl_handles.h"

CURLM* thread_connections() {
  thread_local const CurlMulti multi(curl_multi_init());
  return multi.get();
}

void take_finished_transfers(CURLM* multi) {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    // Messages other than done, and handles that name no listener, are skipped.
    if (message->msg != CURLMSG_DONE) continue;
    char* listener = nullptr;
    if (curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &listener) != CURLE_OK ||
        listener == nullptr) {
      continue;
    }
    reinterpret_cast<FinishedTransferListener*>(listener)->transfer_finished(message->data.result);
  }
}

namespace {

// The longest wait for the network between two turns of the transfers: the progress
// callback, and what it watches (a server too slow, a stop), runs at least this often.
constexpr int longest_wait_ms = 1000;

class TransferEnd final : public FinishedTransferListener {
 public:
  void transfer_finished(CURLcode result) override { result_ = result; }
  const std::optional<CURLcode>& result() const { return result_; }

 private:
  std::optional<CURLcode> result_;
};

}  // namespace

CURLcode perform_in_thread_connections(CURL* easy) {
  CURLM* const multi = thread_connections();
  if (multi == nullptr) return CURLE_OUT_OF_MEMORY;
  TransferEnd end;
  if (curl_easy_setopt(easy, CURLOPT_PRIVATE,
                       static_cast<void*>(static_cast<FinishedTransferListener*>(&end))) !=
          CURLE_OK ||
      curl_multi_add_handle(multi, easy) != CURLM_OK) {
    return CURLE_OUT_OF_MEMORY;
  }
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    take_finished_transfers(multi);
    if (end.result()) {
      result = *end.result();
      break;
    }
    // Waits at most longest_wait_ms even when nothing happens, so the progress callback keeps its
    // pace; then the loop turns again.
    if (curl_multi_poll(multi, nullptr, 0, longest_wait_ms, nullptr) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
  }
  curl_multi_remove_handle(multi, easy);
  return result;
}
