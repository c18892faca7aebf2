#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "app/command/disk/temporary_file.h"

namespace {

// A named temporary file is created with these permissions less the umask, as an ordinary
// new file is.
constexpr mode_t new_file_mode = 0666;

// A name no file in the directory has yet is found within a few tries.
constexpr int creation_attempts = 16;

// Bytes reach the file in whole blocks: pieces as the network delivers them start and end
// inside pages, and each such write makes the file system zero the rest of a fresh page
// first. A block also takes one system call where the pieces took sixteen.
constexpr std::size_t write_block = 256 * 1024;

// ".songsaver-" and six random letters and digits.
std::string unique_name() {
  static constexpr char characters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof characters - 2);
  std::string name = ".songsaver-";
  for (int i = 0; i < 6; ++i) name += characters[pick(generator)];
  return name;
}

// A target that does not exist yet may be made; one that exists must be writable by us.
bool may_replace(const std::string& target) {
  return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

// The file behind `descriptor`, reached through the process's own descriptor table.
std::string descriptor_path(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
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
  directory_ = separator == std::string::npos ? std::string() : target_.substr(0, separator + 1);
  if (!open_nameless() && !open_named()) return;
  pending_.reserve(write_block);
  writeback_.emplace(descriptor_);
}

bool TemporaryFile::open_nameless() {
  // Without a name until it is complete: a crash, a kill or a power cut leaves nothing.
  const std::string directory = directory_.empty() ? std::string(".") : directory_;
  descriptor_ = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, new_file_mode);
  if (descriptor_ < 0) return false;
  // Read back and named through /proc; where that is missing, the file gets a name now.
  path_ = descriptor_path(descriptor_);
  if (access(path_.c_str(), F_OK) == 0) return true;
  close(std::exchange(descriptor_, -1));
  path_.clear();
  return false;
}

bool TemporaryFile::open_named() {
  for (int attempt = 0; attempt < creation_attempts; ++attempt) {
    std::string path = directory_ + unique_name();
    descriptor_ = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, new_file_mode);
    if (descriptor_ >= 0) {
      path_ = std::move(path);
      named_ = true;
      return true;
    }
    if (errno != EEXIST) break;
  }
  return failed();
}

bool TemporaryFile::is_open() const {
  return descriptor_ >= 0;
}

TemporaryFile::~TemporaryFile() {
  writeback_.reset();  // its thread uses the descriptor
  if (descriptor_ >= 0) close(descriptor_);
  if (named_ && !placed_) unlink(path_.c_str());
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
  finished_ = true;
  if (!named_) return true;  // its path lives as long as its descriptor
  const int descriptor = std::exchange(descriptor_, -1);
  return close(descriptor) == 0 || failed();
}

bool TemporaryFile::put_in_place() {
  if (!finish_writing()) return false;
  if (!may_replace(target_)) return failed();
  if (named_) {
    if (std::rename(path_.c_str(), target_.c_str()) != 0) return failed();
    placed_ = true;
    return true;
  }
  // A name of its own first, which then replaces the target in one step.
  for (int attempt = 0; attempt < creation_attempts; ++attempt) {
    const std::string name = directory_ + unique_name();
    if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return failed();
    }
    if (std::rename(name.c_str(), target_.c_str()) != 0) {
      failed();
      unlink(name.c_str());
      return false;
    }
    close(std::exchange(descriptor_, -1));
    placed_ = true;
    return true;
  }
  return failed();
}

TemporaryFile::Placing TemporaryFile::put_in_place_if_free() {
  if (!finish_writing()) return Placing::failed;
  if (!named_) {
    // A link is refused for a name that is taken.
    if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      close(std::exchange(descriptor_, -1));
      placed_ = true;
      return Placing::placed;
    }
    if (errno == EEXIST) return found_name_taken();
    failed();
    return Placing::failed;
  }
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
