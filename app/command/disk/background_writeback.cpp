#include "app/command/disk/background_writeback.h"

#include <fcntl.h>

#include <system_error>

namespace {

// The writeback is asked for a MiB at a time, so that the flush before the rename waits for
// the last pages only, not for the whole song at once.
constexpr std::uint64_t writeback_step = 1024 * 1024;

}  // namespace

void BackgroundWriteback::written_up_to(std::uint64_t end) {
  {
    const std::lock_guard lock(mutex_);
    if (end < requested_ + writeback_step) return;
    requested_ = end;
  }
  if (thread_.joinable()) {
    wake_.notify_one();
    return;
  }
  try {
    thread_ = std::jthread([this](const std::stop_token& stopping) { run(stopping); });
  } catch (const std::system_error&) {
    // No thread to be had: the flush before the rename writes it all.
  }
}

void BackgroundWriteback::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();  // wakes the wait below
  thread_.join();
}

void BackgroundWriteback::run(const std::stop_token& stopping) {
  std::unique_lock lock(mutex_);
  while (wake_.wait(lock, stopping, [this] { return requested_ > started_; }) &&
         !stopping.stop_requested()) {
    const std::uint64_t from = started_;
    const std::uint64_t to = requested_;
    started_ = to;
    lock.unlock();
    sync_file_range(descriptor_, static_cast<off_t>(from), static_cast<off_t>(to - from),
                    SYNC_FILE_RANGE_WRITE);
    lock.lock();
  }
}
