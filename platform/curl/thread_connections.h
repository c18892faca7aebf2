#pragma once
// The calling thread's cache of connections: a libcurl multi handle that lives as long as the
// thread, with the connections, resolved names and parsed CA store of the transfers driven
// through it, so that the requests a thread makes one after another reuse what the last one
// opened. Transfers of one thread may be in it together; each is driven by its owner, and a
// transfer that ends while another's owner drives the handle hears of it through its
// CURLOPT_PRIVATE (see take_finished_transfers).
#include <curl/curl.h>

// The calling thread's handle, made on first use; null when it could not be made.
CURLM* thread_connections();

// What a transfer in the thread's handle is told when it ends.
class FinishedTransferListener {
 public:
  virtual void transfer_finished(CURLcode result) = 0;

 protected:
  ~FinishedTransferListener() = default;
};

// Reads the transfers that ended from `multi` and tells each one's listener: the
// FinishedTransferListener its easy handle names as CURLOPT_PRIVATE.
void take_finished_transfers(CURLM* multi);

// Runs the transfer of `easy` to its end in the calling thread's handle, as curl_easy_perform
// does on a handle of its own: libcurl waits at most a second between two calls of the
// transfer's progress callback. Other transfers in the handle move on meanwhile, and those
// that end are told. Returns the transfer's result.
CURLcode perform_in_thread_connections(CURL* easy);
