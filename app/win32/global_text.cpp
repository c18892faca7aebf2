#include "app/win32/global_text.h"

#include <algorithm>

namespace {

class GlobalLockGuard {
 public:
  explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
  ~GlobalLockGuard() {
    if (data_ != nullptr) GlobalUnlock(memory_);
  }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

  const void* data() const { return data_; }

 private:
  HGLOBAL memory_;
  void* data_;
};

}  // namespace

std::wstring global_text(HGLOBAL memory, std::size_t longest) {
  const GlobalLockGuard lock(memory);
  if (lock.data() == nullptr) return {};
  const auto* begin = static_cast<const wchar_t*>(lock.data());
  // A block may be larger than it was asked for, and its text need not end in a zero.
  const wchar_t* end = std::find(begin, begin + GlobalSize(memory) / sizeof(wchar_t), L'\0');
  if (static_cast<std::size_t>(end - begin) > longest) return {};
  return std::wstring(begin, end);
}
