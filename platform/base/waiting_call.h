#pragma once
// A system call that waits on the network inside itself (Windows' WinHTTP and WinINet block
// in their calls) runs on a helper thread, while the calling thread runs the waiting hook
// every waiting_hook_interval_ms, as the platform's own waits do: the window keeps painting.
// The call is always awaited to its end, whatever the hook answers: a handle must not be
// closed under a call in progress, and the call's own time-outs bound it. The thread's
// last-error code after the call is carried over to the calling thread.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/base/system_last_error.h"
#include "platform/base/waiting_hook.h"

template <typename Call>
auto call_while_waiting(Call call) -> decltype(call()) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  decltype(call()) result{};
  std::uint32_t error = 0;
  std::thread helper;
  try {
    helper = std::thread([&] {
      const auto value = call();
      const std::uint32_t last_error = system_last_error();
      const std::lock_guard lock(mutex);
      result = value;
      error = last_error;
      done = true;
      finished.notify_one();
    });
  } catch (const std::system_error&) {
    return call();  // no thread to be had: the call waits here, without the hook
  }
  {
    std::unique_lock lock(mutex);
    const auto interval = std::chrono::milliseconds(waiting_hook_interval_ms);
    while (!finished.wait_for(lock, interval, [&] { return done; })) {
      lock.unlock();
      run_waiting_hook();
      lock.lock();
    }
  }
  helper.join();
  set_system_last_error(error);
  return result;
}
