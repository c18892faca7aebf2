#include "app/cli/standard_streams.h"

#include <windows.h>

#include <memory>
#include <string>

#include "text/text_encoding.h"

namespace {

struct HandleClose {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleClose>;

// The output of the console this process's parent runs in; null when there is none.
HANDLE parent_console_output() {
  static const OwnedHandle output = []() -> OwnedHandle {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return nullptr;
    const HANDLE opened =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    return OwnedHandle(opened != INVALID_HANDLE_VALUE ? opened : nullptr);
  }();
  return output.get();
}

// The handle of a standard stream. A program of the window subsystem started from a console
// has none unless they were redirected: it then writes to its parent's console, if there is
// one.
HANDLE standard_handle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) return handle;
  return parent_console_output();
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

void write_to(DWORD which, std::string_view utf8) {
  const HANDLE handle = standard_handle(which);
  if (handle == nullptr || utf8.empty()) return;
  if (is_console(handle)) {
    const std::u16string wide = utf8_to_wide(utf8);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // A file or a pipe: the bytes as they are, the lines ending as on Windows.
  std::string bytes;
  for (const char c : utf8) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void write_output(std::string_view utf8) {
  write_to(STD_OUTPUT_HANDLE, utf8);
}

void write_error(std::string_view utf8) {
  write_to(STD_ERROR_HANDLE, utf8);
}

bool error_is_terminal() {
  return is_console(standard_handle(STD_ERROR_HANDLE));
}

void redraw_progress(std::string_view utf8) {
  // Blanks over what is left of a longer line drawn before: not every console takes the
  // escape sequence that clears to the end of the line.
  static std::size_t drawn = 0;
  std::u16string line = u"\r" + utf8_to_wide(utf8);
  const std::size_t length = line.size() - 1;
  if (length < drawn) line += std::u16string(drawn - length, u' ') + u"\r" + line.substr(1);
  drawn = length;
  const HANDLE handle = standard_handle(STD_ERROR_HANDLE);
  DWORD written = 0;
  WriteConsoleW(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
