// The temporary file of a save, through the wide-character API so that every character of a
// title reaches the file name.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <utility>

#include "app/command/disk/temporary_file.h"
#include "platform/codepage/wide_utf8.h"

namespace {

// A name no file in the directory has yet is found within a few tries.
constexpr int creation_attempts = 16;

// ".songsaver-" and eight random hexadecimal digits. Each thread draws from a generator of its
// own: songs saved side by side name their files at the same time.
std::string unique_name() {
  thread_local std::mt19937 generator{std::random_device{}()};
  char name[20];
  std::snprintf(name, std::size(name), ".songsaver-%08lx",
                static_cast<unsigned long>(generator() & 0xFFFFFFFFu));
  return name;
}

}  // namespace

bool TemporaryFile::failed() {
  error_ = static_cast<int>(GetLastError());
  return false;
}

TemporaryFile::TemporaryFile(std::string target) : target_(std::move(target)) {
  if (target_.empty() || target_.back() == '/' || target_.back() == '\\') {
    error_ = ERROR_INVALID_NAME;
    return;
  }
  const std::size_t separator = target_.find_last_of("/\\");
  const std::string directory =
      separator == std::string::npos ? std::string() : target_.substr(0, separator + 1);
  for (int attempt = 0; attempt < creation_attempts; ++attempt) {
    std::string path = directory + unique_name();
    const HANDLE file = CreateFileW(wide_from_utf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = file;
      path_ = std::move(path);
      return;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  failed();
}

TemporaryFile::~TemporaryFile() {
  if (handle_ != nullptr) CloseHandle(handle_);
  if (!placed_ && !path_.empty()) DeleteFileW(wide_from_utf8(path_).c_str());
}

bool TemporaryFile::is_open() const {
  return handle_ != nullptr;
}

bool TemporaryFile::write(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const auto piece =
        static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max() / 2));
    DWORD written = 0;
    if (!WriteFile(handle_, data, piece, &written, nullptr) || written == 0) return failed();
    data += written;
    size -= written;
  }
  return true;
}

bool TemporaryFile::finish_writing(const std::function<void(const std::string& path)>& complete) {
  // On disk before it takes the target's name: a power cut then leaves the old file or the
  // new one, never an empty one.
  if (finished_) return true;
  if (handle_ == nullptr) return false;
  if (complete) {
    // Nobody else may open the file while it is ours; `complete` opens it by its path.
    CloseHandle(std::exchange(handle_, nullptr));
    complete(path_);
    const HANDLE file = CreateFileW(wide_from_utf8(path_).c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed();
    handle_ = file;
  }
  if (!FlushFileBuffers(handle_)) return failed();
  const HANDLE file = std::exchange(handle_, nullptr);
  finished_ = CloseHandle(file) != 0;
  return finished_ || failed();
}

bool TemporaryFile::put_in_place() {
  if (!finish_writing()) return false;
  // Refused for a target that is read-only or a directory, which then stays as it was.
  placed_ = MoveFileExW(wide_from_utf8(path_).c_str(), wide_from_utf8(target_).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  return placed_ || failed();
}

TemporaryFile::Placing TemporaryFile::put_in_place_if_free() {
  if (!finish_writing()) return Placing::failed;
  // Without MOVEFILE_REPLACE_EXISTING the move is refused for a name that is taken.
  placed_ = MoveFileExW(wide_from_utf8(path_).c_str(), wide_from_utf8(target_).c_str(),
                        MOVEFILE_WRITE_THROUGH) != 0;
  if (placed_) return Placing::placed;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return found_name_taken();
  failed();
  return Placing::failed;
}
