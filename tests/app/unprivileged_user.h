#pragma once
// Runs the calling test as an ordinary user while it lives: when the process runs as root,
// who may write any file, the effective user becomes "nobody" (all threads, as glibc sets
// it process-wide). For a test that a file without write permission is left alone.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

class UnprivilegedUser {
 public:
  // `directory` is opened to everyone, so the ordinary user can still make files in it.
  explicit UnprivilegedUser(const std::filesystem::path& directory) : root_(geteuid() == 0) {
    if (!root_) return;
    chmod(directory.c_str(), 0777);
    switched_ = seteuid(nobody) == 0;
  }
  ~UnprivilegedUser() {
    if (switched_) static_cast<void>(seteuid(0));
  }
  UnprivilegedUser(const UnprivilegedUser&) = delete;
  UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

  // False when the test could not stop being root (it then proves nothing).
  bool ready() const { return !root_ || switched_; }

 private:
  static constexpr uid_t nobody = 65534;
  bool root_;
  bool switched_ = false;
};
