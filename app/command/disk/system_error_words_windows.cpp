/*
 * Asks the system for an error code's message in UTF-16, frees the buffer the system allocated,
 * and trims the breaks and blanks at its end.
 */
#include <windows.h>

#include <memory>
#include <string>

#include "app/command/disk/system_error_words.h"
#include "text/text_encoding.h"

namespace {

struct LocalFreeDeleter {
  void operator()(wchar_t* memory) const noexcept { LocalFree(memory); }
};

}  // namespace

Text system_error_words(int error) {
  wchar_t* allocated = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&allocated), 0, nullptr);
  // Owned at once, so LocalFree runs on every return.
  const std::unique_ptr<wchar_t, LocalFreeDeleter> words(allocated);
  // With no message, the words fall back to the number, for example "error 5".
  if (length == 0 || !words) return Text("error " + std::to_string(error));
  std::u16string text(reinterpret_cast<const char16_t*>(words.get()), length);
  // The system ends its words with a line break.
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) {
    text.pop_back();
  }
  return wide_to_text(text);
}
