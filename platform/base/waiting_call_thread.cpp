#include "platform/base/waiting_call_thread.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>

#include "platform/base/hooked_wait.h"
#include "platform/base/system_last_error.h"

struct WaitingCallQueue {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> call;  // handed over, not yet taken by the helper
  bool call_handed_over = false;
  bool call_pending = false;  // handed over and not yet returned
  std::uint32_t last_error = 0;
  bool given_up = false;  // the caller stopped waiting for the pending call
  bool closing = false;
};

namespace {

// The helper thread: runs the calls handed over, one at a time, until the owner goes, or until
// the call it was running was given up (no one waits for the thread then).
void serve(const std::shared_ptr<WaitingCallQueue> queue) {
  std::unique_lock lock(queue->mutex);
  for (;;) {
    queue->changed.wait(lock, [&] { return queue->call_handed_over || queue->closing; });
    if (!queue->call_handed_over) return;
    std::function<void()> call = std::exchange(queue->call, nullptr);
    queue->call_handed_over = false;
    lock.unlock();
    call();
    const std::uint32_t last_error = system_last_error();
    call = nullptr;
    lock.lock();
    queue->last_error = last_error;
    queue->call_pending = false;
    queue->changed.notify_all();
    if (queue->given_up) return;
  }
}

}  // namespace

WaitingCallThread::WaitingCallThread() : queue_(std::make_shared<WaitingCallQueue>()) {
  try {
    helper_ = std::thread(serve, queue_);
  } catch (const std::system_error&) {
    // No thread to be had: the calls wait in place.
  }
}

WaitingCallThread::~WaitingCallThread() {
  if (!helper_.joinable()) return;
  bool call_left_running = false;
  {
    const std::lock_guard lock(queue_->mutex);
    queue_->closing = true;
    call_left_running = queue_->call_pending;
  }
  queue_->changed.notify_all();
  // A call given up ends once its handle is closed, or by its own time-outs; the thread goes
  // with it.
  if (call_left_running) {
    helper_.detach();
  } else {
    helper_.join();
  }
}

bool WaitingCallThread::run(std::function<void()> call) {
  if (!helper_.joinable()) {
    call();
    return true;
  }
  std::unique_lock lock(queue_->mutex);
  if (queue_->given_up) return false;
  queue_->call = std::move(call);
  queue_->call_handed_over = true;
  queue_->call_pending = true;
  queue_->changed.notify_all();
  if (!wait_running_hook(lock, queue_->changed, [&] { return !queue_->call_pending; })) {
    queue_->given_up = true;
    return false;
  }
  set_system_last_error(queue_->last_error);
  return true;
}
