#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/command/temporary_file.h"

namespace {

// The permissions an ordinary newly created file gets (mkstemp makes it private).
mode_t default_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Bytes reach the file in whole blocks: pieces as the network delivers them start and end
// inside pages, and each such write makes the file system zero the rest of a fresh page
// first. A block also takes one system call where the pieces took sixteen.
constexpr std::size_t write_block = 256 * 1024;

// A target that does not exist yet may be made; one that exists must be writable by us.
bool may_replace(const std::string& target) {
  return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

}  // namespace

bool TemporaryFile::failed() {
  error_ = errno;
  return false;
}

TemporaryFile::TemporaryFile(std::string target) : target_(std::move(target)) {
  if (target_.empty() || target_.back() == '/') {
    error_ = EISDIR;
    return;
  }
  const std::size_t separator = target_.rfind('/');
  path_ = (separator == std::string::npos ? std::string() : target_.substr(0, separator + 1)) +
          ".songsaver-XXXXXX";
  descriptor_ = mkostemp(path_.data(), O_CLOEXEC);
  if (descriptor_ >= 0 && fchmod(descriptor_, default_file_mode()) == 0) {
    pending_.reserve(write_block);
    writeback_.emplace(descriptor_);
    return;
  }
  failed();
  if (descriptor_ >= 0) {
    close(descriptor_);
    unlink(path_.c_str());
    descriptor_ = -1;
  }
  path_.clear();  // nothing of ours to remove
}

bool TemporaryFile::is_open() const {
  return descriptor_ >= 0;
}

TemporaryFile::~TemporaryFile() {
  writeback_.reset();  // its thread uses the descriptor
  if (descriptor_ >= 0) close(descriptor_);
  if (!placed_ && !path_.empty()) unlink(path_.c_str());
}

bool TemporaryFile::write(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const std::size_t taken = std::min(size, write_block - pending_.size());
    pending_.insert(pending_.end(), data, data + taken);
    data += taken;
    size -= taken;
    if (pending_.size() == write_block && !write_pending()) return false;
  }
  return true;
}

bool TemporaryFile::write_pending() {
  const std::uint8_t* data = pending_.data();
  std::size_t size = pending_.size();
  while (size > 0) {
    const ssize_t written = ::write(descriptor_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return failed();
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += static_cast<std::uint64_t>(written);
  }
  pending_.clear();
  if (writeback_) writeback_->written_up_to(written_);
  return true;
}

bool TemporaryFile::finish_writing(const std::function<void(const std::string& path)>& complete) {
  // On disk before it takes the target's name: a power cut then leaves the old file or the
  // new one, never an empty one.
  if (finished_) return true;
  if (descriptor_ < 0 || !write_pending()) return false;
  writeback_.reset();  // the flush writes whatever it had not started
  if (complete) complete(path_);
  if (fsync(descriptor_) != 0) return failed();
  const int descriptor = std::exchange(descriptor_, -1);
  finished_ = close(descriptor) == 0;
  return finished_ || failed();
}

bool TemporaryFile::put_in_place() {
  if (!finish_writing()) return false;
  if (!may_replace(target_) || std::rename(path_.c_str(), target_.c_str()) != 0) return failed();
  placed_ = true;
  return true;
}

TemporaryFile::Placing TemporaryFile::put_in_place_if_free() {
  if (!finish_writing()) return Placing::failed;
  if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
    placed_ = true;
    return Placing::placed;
  }
  if (errno == EEXIST) return found_name_taken();
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    failed();
    return Placing::failed;
  }
  // A file system that cannot rename so: a second link, which is refused as well for a
  // name that is taken, then the temporary name goes.
  if (link(path_.c_str(), target_.c_str()) == 0) {
    placed_ = true;
    unlink(path_.c_str());
    return Placing::placed;
  }
  if (errno == EEXIST) return found_name_taken();
  // Nor links (FAT, say): the name is looked at, then taken, the best such a file system
  // offers.
  if (faccessat(AT_FDCWD, target_.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return found_name_taken();
  }
  if (std::rename(path_.c_str(), target_.c_str()) != 0) {
    failed();
    return Placing::failed;
  }
  placed_ = true;
  return Placing::placed;
}
