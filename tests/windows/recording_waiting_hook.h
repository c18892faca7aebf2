#pragma once
// A waiting hook that counts its calls and those made on another thread than the one that
// installed it, and gives the wait up from its `give_up_at`-th call on when one is given (as
// the window's hook does once the window is closed); installed for the lifetime of the guard.
#include <atomic>
#include <thread>

#include "platform/base/waiting_hook.h"

class RecordingWaitingHook {
 public:
  explicit RecordingWaitingHook(int give_up_at = 0) {
    calls_ = 0;
    calls_elsewhere_ = 0;
    give_up_at_ = give_up_at;
    installer_ = std::this_thread::get_id();
    set_waiting_hook(&record);
  }
  ~RecordingWaitingHook() { set_waiting_hook(nullptr); }
  RecordingWaitingHook(const RecordingWaitingHook&) = delete;
  RecordingWaitingHook& operator=(const RecordingWaitingHook&) = delete;

  int calls() const { return calls_; }
  int calls_on_other_threads() const { return calls_elsewhere_; }

 private:
  static bool record() {
    const int call = ++calls_;
    if (std::this_thread::get_id() != installer_) ++calls_elsewhere_;
    return give_up_at_ == 0 || call < give_up_at_;
  }

  static inline std::atomic<int> calls_{0};
  static inline std::atomic<int> calls_elsewhere_{0};
  static inline int give_up_at_ = 0;
  static inline std::thread::id installer_;
};
