#pragma once
// A wait for another thread's work in which the waiting hook runs every
// waiting_hook_interval_ms, as in the platform's own network waits.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/base/waiting_hook.h"

// Waits under `lock` until `done()` holds, woken through `changed`, running the waiting hook
// with the lock released whenever an interval passes first. False when the hook asked to give
// the wait up before `done()` held.
template <typename Done>
bool wait_running_hook(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                       Done done) {
  const auto interval = std::chrono::milliseconds(waiting_hook_interval_ms);
  while (!changed.wait_for(lock, interval, done)) {
    lock.unlock();
    const bool go_on = run_waiting_hook();
    lock.lock();
    if (!go_on && !done()) return false;
  }
  return true;
}
