#include "platform/curl/thread_connections.h"

#include "platform/curl/curl_handles.h"

CURLM* thread_connections() {
  thread_local const CurlMulti multi(curl_multi_init());
  return multi.get();
}

void take_finished_transfers(CURLM* multi) {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    char* listener = nullptr;
    if (curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &listener) != CURLE_OK ||
        listener == nullptr) {
      continue;
    }
    reinterpret_cast<FinishedTransferListener*>(listener)->transfer_finished(message->data.result);
  }
}
