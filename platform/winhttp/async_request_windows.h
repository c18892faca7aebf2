#pragma once
// A request of the system's WinHTTP opened on a session in asynchronous mode, whose
// operations are awaited here so that they look synchronous to the caller. An asynchronous
// request is the one WinHTTP lets a caller abandon: closing its handle ends the operation in
// progress. So while an operation is awaited the waiting hook runs, and when the hook gives
// the wait up the operation is left to end when the caller closes the request.
//
// Each request carries an AsyncRequest as its context value. The system hands it to the
// status callback with every completion, and releases it with the handle's last callback
// (WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING), after which it touches none of the buffers the
// operations were given: those are the AsyncRequest's own, so a caller's buffer is never
// written after the call returned.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/winhttp/winhttp.h"

inline constexpr DWORD WINHTTP_FLAG_ASYNC = 0x10000000;

class AsyncRequest {
 public:
  // Gives `request`, just opened on an asynchronous session, an AsyncRequest and the status
  // callback. False, with the last error, when the system refused them: the request is then
  // to be closed.
  static bool attach(HINTERNET request);
  // The AsyncRequest of `request`; null for a handle without one.
  static AsyncRequest* of(HINTERNET request);
  // How many AsyncRequests the system has not released yet (tests).
  static int alive();

  // Starts an operation with `start`, which returns FALSE when it could not start (with the
  // last error), and waits for its completion while the waiting hook runs. TRUE when it
  // completed; FALSE with the last error when it could not start or failed, and with
  // ERROR_WINHTTP_OPERATION_CANCELLED when the hook gave the wait up, or gave up an earlier
  // one: the request then takes no other operation.
  BOOL complete(const std::function<BOOL()>& start);

  // What the last completed operation reported: the bytes available to read, or read.
  DWORD completed_count() const { return completed_count_; }

  // Room for an operation to read `size` bytes into, kept until the system releases the
  // request.
  std::uint8_t* read_room(DWORD size);
  // A copy of a request body, kept until the system releases the request (WinHTTP reads it
  // until the response has arrived).
  void* keep_request_body(const void* body, DWORD size);

 private:
  AsyncRequest();
  ~AsyncRequest();
  AsyncRequest(const AsyncRequest&) = delete;
  AsyncRequest& operator=(const AsyncRequest&) = delete;

  static void status_callback(HINTERNET handle, DWORD_PTR context, DWORD status, void* information,
                              DWORD information_length);
  void finish(bool succeeded, DWORD count, DWORD error);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
  bool given_up_ = false;
  bool succeeded_ = false;
  DWORD completed_count_ = 0;
  DWORD error_ = ERROR_SUCCESS;
  std::vector<std::uint8_t> read_room_;
  std::string request_body_;

  static inline std::atomic<int> alive_{0};
};
