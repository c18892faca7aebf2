#pragma once
// A file written beside its target and given the target's name once it is complete, so that
// the target only ever holds a whole file. It is removed again unless it was put in place.
// On Linux it has no name at all until then, where the file system allows (O_TMPFILE): a
// crash or a kill leaves nothing behind. Elsewhere it has a unique hidden name
// (".songsaver-" and a few random letters; see remove_stale_temporary_files).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include "app/command/disk/background_writeback.h"
#endif

class TemporaryFile {
 public:
  // Creates the file in the directory of `target` (a path as the file system takes it, UTF-8
  // on Windows; a name without a directory lies in the current one); check is_open(). A
  // target that is empty or ends with a separator names no file, and nothing is created.
  explicit TemporaryFile(std::string target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool is_open() const;
  // The system's code for the last step that failed (errno, or GetLastError on Windows),
  // a name found taken included; 0 while none has.
  int error() const { return error_; }
  // Where the file can be opened while it is being written and until it is put in place (on
  // Linux, without a name of its own, a path through /proc).
  const std::string& path() const { return path_; }
  // Puts the file in place under `target` instead; it must lie in the same directory.
  void set_target(std::string target) { target_ = std::move(target); }
  // Appends all `size` bytes; false on the first failed write. Bytes may wait in the file's
  // buffer, so a write the disk refuses can show only in finish_writing().
  bool write(const std::uint8_t* data, std::size_t size);
  // Writes out what waits, flushes the content to disk and closes the file (a file without a
  // name stays open for its path), once; false when a step failed. The file can be read by
  // its path after this. `complete` (may be empty) is
  // called with the path once all the content is in the file, before the flush, and may
  // change the file through its path.
  bool finish_writing(const std::function<void(const std::string& path)>& complete = {});
  // Flushes the content to disk, closes the file and gives it the target's name in one step.
  // False when a step fails, and when the target exists but this user may not write it
  // (renaming would replace it all the same); the target is then left as it was.
  bool put_in_place();

  enum class Placing { placed, name_taken, failed };
  // The same, but the file takes the target's name only while no file has it, in one step
  // (a file another program saves under that name meanwhile is never replaced). On
  // name_taken the file stays beside it, complete, for another target.
  Placing put_in_place_if_free();

 private:
  std::string target_;
  std::string path_;
#ifdef _WIN32
  void* handle_ = nullptr;  // the file's HANDLE while it is open
#else
  std::string directory_;  // of the target, with its separator; empty for the current one
  int descriptor_ = -1;
  bool named_ = false;  // the file has a name in the directory (no O_TMPFILE there)
  std::uint64_t written_ = 0;
  std::vector<std::uint8_t> pending_;  // bytes not yet written, less than a block
  std::optional<BackgroundWriteback> writeback_;  // while the file is open
#endif
  bool finished_ = false;  // flushed to disk and closed
  bool placed_ = false;
  int error_ = 0;

  // Keep the system's code of the step that just failed: false, or Placing::name_taken.
  bool failed();
  Placing found_name_taken() {
    failed();
    return Placing::name_taken;
  }

#ifndef _WIN32
  // Creates the file without a name, or under a new unique one; false when that failed.
  bool open_nameless();
  bool open_named();
  // Writes the pending bytes out; false when a write failed.
  bool write_pending();
#endif
};
