#pragma once
// One helper thread for the system calls of a transfer that wait on the network inside
// themselves (WinINet blocks in its calls): each call runs there while the calling thread runs
// the waiting hook every waiting_hook_interval_ms, as the platform's own waits do, so the
// window keeps painting. The thread lives as long as the object, so a transfer starts one
// thread however many calls it makes.
//
// When the hook asks to give the wait up, the call is left running and the caller gets no
// result: it then closes the handle the call waits on, which makes a blocking call fail. A
// call therefore owns everything it touches (it captures values, never references), and the
// thread, which a call given up may still hold, ends by itself once that call returns.
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

struct WaitingCallQueue;  // what the caller and the helper thread share

class WaitingCallThread {
 public:
  // Starts the helper thread; when no thread can be started, calls wait in place, without the
  // hook.
  WaitingCallThread();
  ~WaitingCallThread();
  WaitingCallThread(const WaitingCallThread&) = delete;
  WaitingCallThread& operator=(const WaitingCallThread&) = delete;

  // Runs `call` on the helper thread and returns its result, with the thread's last-error code
  // after the call carried over to the calling thread; nullopt once a wait was given up (for
  // this call or an earlier one).
  template <typename Call>
  auto call(Call call) -> std::optional<std::invoke_result_t<Call&>> {
    using Result = std::invoke_result_t<Call&>;
    const auto result = std::make_shared<std::optional<Result>>();
    if (!run([call = std::move(call), result]() mutable { result->emplace(call()); })) {
      return std::nullopt;
    }
    return std::move(*result);
  }

 private:
  bool run(std::function<void()> call);

  std::shared_ptr<WaitingCallQueue> queue_;
  std::thread helper_;
};
