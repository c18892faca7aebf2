/*
 * Asks Windows for the executable's UTF-16 path, doubling the buffer until it fits, and returns
 * the path as UTF-8.
 */
#include <windows.h>

#include "app/command/places/executable_path.h"
#include "text/text_encoding.h"

std::string executable_path() {
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(path.data()),
                                            static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A return equal to the buffer size means the path was cut; MAX_PATH units filled leads to a
    // retry with twice as many.
    if (length < path.size()) {
      path.resize(length);
      return wide_to_utf8(path);
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
}
