#pragma once
// Hands a file's written pages to the disk on a thread of its own while the file is still
// being written. Starting the writeback costs the caller's thread a few hundred microseconds
// a MiB (the file system places the blocks and sends them off); on its own thread that work
// overlaps the download instead of holding it up. The flush before the rename then waits for
// the last pages only.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>

class BackgroundWriteback {
 public:
  // `descriptor` must stay open until stop() has returned or this object is gone.
  explicit BackgroundWriteback(int descriptor) : descriptor_(descriptor) {}
  ~BackgroundWriteback() { stop(); }
  BackgroundWriteback(const BackgroundWriteback&) = delete;
  BackgroundWriteback& operator=(const BackgroundWriteback&) = delete;

  // Notes that the file now holds `end` bytes; the writeback of each further MiB is started.
  // Only a hint: the flush before the rename writes whatever has not been written back.
  void written_up_to(std::uint64_t end);
  // Ends the thread, dropping what it has not started yet; the descriptor is free then.
  void stop();

 private:
  void run(const std::stop_token& stopping);

  const int descriptor_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::uint64_t requested_ = 0;  // writeback asked for up to here
  std::uint64_t started_ = 0;    // and started up to here
  std::jthread thread_;          // made on the first request
};
