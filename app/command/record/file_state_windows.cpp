// The file's attributes through the wide-character API, which gives the modification time
// to 100 nanoseconds (the C runtime's stat only to the second).
#include <windows.h>

#include "app/command/record/file_state.h"
#include "platform/codepage/wide_utf8.h"

namespace {

// FILETIME counts 100-nanosecond ticks from 1601; this many lie before 1970.
constexpr std::uint64_t ticks_before_1970 = 116'444'736'000'000'000u;

std::uint64_t joined(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace

std::optional<FileState> regular_file_state(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide_from_utf8(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  // In unsigned arithmetic: far-off times wrap instead of overflowing.
  const std::uint64_t ticks =
      joined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
  return FileState{joined(data.nFileSizeHigh, data.nFileSizeLow),
                   static_cast<std::int64_t>((ticks - ticks_before_1970) * 100u)};
}
