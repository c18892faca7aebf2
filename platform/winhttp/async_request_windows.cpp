/*
 * Binds WinHTTP's context and status-callback functions by name at run time and gives each
 * asynchronous request a heap-allocated AsyncRequest as its context value, so that each operation
 * becomes a blocking call. complete marks an operation pending under the mutex, starts it, then
 * waits on the condition variable while the waiting hook runs. status_callback, which the system
 * may call on another thread or inside the start call, records the result through finish. finish
 * clears pending and wakes the waiter. The object is deleted on the handle-closing notification,
 * or in attach when the system refused it.
 */
#include "platform/winhttp/async_request_windows.h"

#include <cstdint>
#include <cstring>

#include "platform/base/hooked_wait.h"
#include "platform/base/system_last_error.h"
#include "platform/base/system_library.h"

namespace {

// The system's names for what this file sets and hears (winhttp.h).
constexpr DWORD WINHTTP_OPTION_CONTEXT_VALUE = 45;
constexpr DWORD WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING = 0x00000800;
constexpr DWORD WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE = 0x00020000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE = 0x00040000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_READ_COMPLETE = 0x00080000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_REQUEST_ERROR = 0x00200000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE = 0x00400000;
constexpr DWORD WINHTTP_CALLBACK_FLAG_HANDLES = 0x00000C00;
constexpr DWORD WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS = 0x017E0000;

struct WINHTTP_ASYNC_RESULT {
  DWORD_PTR dwResult;
  DWORD dwError;
};

using WINHTTP_STATUS_CALLBACK = void (*)(HINTERNET, DWORD_PTR, DWORD, void*, DWORD);
// A pointer with every bit set, which WinHttpSetStatusCallback returns when it fails.
const auto WINHTTP_INVALID_STATUS_CALLBACK =
    reinterpret_cast<WINHTTP_STATUS_CALLBACK>(static_cast<std::intptr_t>(-1));

// The two functions of the system's WinHTTP that only this file uses, bound by name.
struct ContextCalls {
  WINHTTP_STATUS_CALLBACK (*WinHttpSetStatusCallback)(HINTERNET handle,
                                                      WINHTTP_STATUS_CALLBACK callback,
                                                      DWORD notification_flags,
                                                      DWORD_PTR reserved);
  BOOL (*WinHttpSetOption)(HINTERNET handle, DWORD option, void* buffer, DWORD buffer_length);
  BOOL (*WinHttpQueryOption)(HINTERNET handle, DWORD option, void* buffer, DWORD* buffer_length);
};

template <typename Function>
void bind(Function*& slot, const char* name) {
  slot = reinterpret_cast<Function*>(system_library_symbol(u"Winhttp.dll", name));
}

// Bound once, on first use, by a function-local static; a function the library lacks leaves its
// slot null, which attach and of check before calling.
const ContextCalls& context_calls() {
  static const ContextCalls calls = [] {
    ContextCalls bound{};
    bind(bound.WinHttpSetStatusCallback, "WinHttpSetStatusCallback");
    bind(bound.WinHttpSetOption, "WinHttpSetOption");
    bind(bound.WinHttpQueryOption, "WinHttpQueryOption");
    return bound;
  }();
  return calls;
}

}  // namespace

AsyncRequest::AsyncRequest() {
  ++alive_;
}

AsyncRequest::~AsyncRequest() {
  --alive_;
}

bool AsyncRequest::attach(HINTERNET request) {
  const ContextCalls& calls = context_calls();
  if (calls.WinHttpSetStatusCallback == nullptr || calls.WinHttpSetOption == nullptr) {
    set_system_last_error(ERROR_WINHTTP_INTERNAL_ERROR);
    return false;
  }
  // The context value is set before the callback is installed, so that any notification the
  // callback receives already carries this object.
  auto* async = new AsyncRequest();
  auto context = reinterpret_cast<DWORD_PTR>(async);
  if (!calls.WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context) ||
      calls.WinHttpSetStatusCallback(
          request, &AsyncRequest::status_callback,
          WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES, 0) ==
          WINHTTP_INVALID_STATUS_CALLBACK) {
    // The system's error is kept across the delete and restored, so the caller sees why attaching
    // failed.
    const std::uint32_t error = system_last_error();
    delete async;  // no callback will name it
    set_system_last_error(error);
    return false;
  }
  return true;
}

AsyncRequest* AsyncRequest::of(HINTERNET request) {
  const ContextCalls& calls = context_calls();
  DWORD_PTR context = 0;
  DWORD size = sizeof context;
  if (calls.WinHttpQueryOption == nullptr ||
      !calls.WinHttpQueryOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, &size)) {
    return nullptr;
  }
  return reinterpret_cast<AsyncRequest*>(context);
}

int AsyncRequest::alive() {
  return alive_.load();
}

BOOL AsyncRequest::complete(const std::function<BOOL()>& start) {
  {
    const std::lock_guard lock(mutex_);
    // After one wait was given up, every later call fails here without starting anything.
    if (given_up_) {
      set_system_last_error(ERROR_WINHTTP_OPERATION_CANCELLED);
      return FALSE;
    }
    // pending_ is raised before start runs, so a completion that arrives before the wait begins
    // clears it and the wait ends at once instead of missing the notification.
    pending_ = true;
  }
  // The completion may come on another thread before the call returns, or inside it.
  if (!start()) {
    const std::uint32_t error = system_last_error();
    {
      const std::lock_guard lock(mutex_);
      pending_ = false;
    }
    set_system_last_error(error);
    return FALSE;
  }
  std::unique_lock lock(mutex_);
  // When the hook gives up, pending_ stays set; the late completion still calls finish on this
  // object, which lives until the handle-closing notification.
  if (!wait_running_hook(lock, changed_, [this] { return !pending_; })) {
    given_up_ = true;
    set_system_last_error(ERROR_WINHTTP_OPERATION_CANCELLED);
    return FALSE;
  }
  set_system_last_error(succeeded_ ? ERROR_SUCCESS : error_);
  return succeeded_ ? TRUE : FALSE;
}

std::uint8_t* AsyncRequest::read_room(DWORD size) {
  // The buffer only grows, so a read of 4096 bytes after one of 8192 reuses the larger room.
  if (read_room_.size() < size) read_room_.resize(size);
  return read_room_.data();
}

void* AsyncRequest::keep_request_body(const void* body, DWORD size) {
  if (body == nullptr) return nullptr;
  request_body_.assign(static_cast<const char*>(body), size);
  return request_body_.data();
}

void AsyncRequest::finish(bool succeeded, DWORD count, DWORD error) {
  {
    const std::lock_guard lock(mutex_);
    succeeded_ = succeeded;
    completed_count_ = count;
    error_ = error;
    pending_ = false;
  }
  changed_.notify_all();
}

void AsyncRequest::status_callback(HINTERNET, DWORD_PTR context, DWORD status, void* information,
                                   DWORD information_length) {
  auto* async = reinterpret_cast<AsyncRequest*>(context);
  if (async == nullptr) return;
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      async->finish(true, 0, ERROR_SUCCESS);
      break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
      DWORD available = 0;
      // Copied byte by byte so the system's buffer needs no particular alignment; without one the
      // count is 0.
      if (information != nullptr) std::memcpy(&available, information, sizeof available);
      async->finish(true, available, ERROR_SUCCESS);
      break;
    }
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      // For a finished read, the number of bytes read arrives as the information length.
      async->finish(true, information_length, ERROR_SUCCESS);
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
      WINHTTP_ASYNC_RESULT result{};
      if (information != nullptr) std::memcpy(&result, information, sizeof result);
      async->finish(false, 0, result.dwError);
      break;
    }
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      // No later notification names this object, so it can be freed here.
      delete async;  // the handle's last callback
      break;
    default:
      break;
  }
}
