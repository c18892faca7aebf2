/*
 * Defines fsync for the whole test program: each call on a descriptor that fstat accepts records
 * the /proc/self/fd link target, inode and size under a mutex, then flushes. synced_files copies
 * the list and forget_synced_files clears it.
 */
#include "tests/app/command/fsync_recorder.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::mutex recorded_mutex;
std::vector<SyncedFile> recorded;

}  // namespace

extern "C" int fsync(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) == 0) {
    std::error_code ignored;
    const auto path =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), ignored);
    const std::lock_guard lock(recorded_mutex);
    recorded.push_back({path.string(), status.st_ino, status.st_size});
  }
  // The raw syscall is used so the call does not come back into this fsync.
  return static_cast<int>(syscall(SYS_fsync, descriptor));
}

std::vector<SyncedFile> synced_files() {
  const std::lock_guard lock(recorded_mutex);
  return recorded;
}

void forget_synced_files() {
  const std::lock_guard lock(recorded_mutex);
  recorded.clear();
}
