// Saves through the wide-character API, so every character of the title reaches the file
// name: the data go to a temporary file in the target's directory, which then replaces the
// target in one step.
#include "app/write_file.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>

#include "app/win32/wide_text.h"

namespace {

struct HandleClose {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleClose>;

// A temporary file created under a unique name in a directory, removed again unless it was
// put in place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::wstring& directory) {
    std::array<wchar_t, MAX_PATH> name{};
    if (GetTempFileNameW(directory.empty() ? L"." : directory.c_str(), L"sng", 0, name.data()) ==
        0) {
      return;
    }
    path_ = name.data();
    file_.reset(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file_.get() == INVALID_HANDLE_VALUE) file_.release();
  }
  ~TemporaryFile() {
    file_.reset();
    if (!path_.empty() && !placed_) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool is_open() const { return file_ != nullptr; }

  bool write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const DWORD piece = static_cast<DWORD>(
          std::min<std::size_t>(size, std::numeric_limits<DWORD>::max() / 2));
      DWORD written = 0;
      if (!WriteFile(file_.get(), data, piece, &written, nullptr) || written == 0) return false;
      data += written;
      size -= written;
    }
    return true;
  }

  bool put_in_place(const std::wstring& target) {
    if (!FlushFileBuffers(file_.get()) || !CloseHandle(file_.release())) return false;
    placed_ = MoveFileExW(path_.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    return placed_;
  }

 private:
  std::wstring path_;
  FileHandle file_;
  bool placed_ = false;
};

}  // namespace

bool write_file(const Text& path, const Bytes& data) {
  if (path.empty()) return false;
  const std::wstring target = to_wide_string(path);
  if (target.empty() || target.back() == L'\\' || target.back() == L'/') return false;
  const std::size_t separator = target.find_last_of(L"\\/");
  TemporaryFile file(separator == std::wstring::npos ? std::wstring()
                                                     : target.substr(0, separator + 1));
  return file.is_open() && file.write(data.data(), data.size()) && file.put_in_place(target);
}
