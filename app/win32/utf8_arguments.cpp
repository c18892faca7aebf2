/*
 * Reads the wide command line, splits it with CommandLineToArgvW and converts each argument to
 * UTF-8. It keeps a null-terminated array of pointers into those strings, for use the way main
 * uses argv.
 */
#include "app/win32/utf8_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "text/text_encoding.h"

namespace {

struct LocalMemoryFree {
  void operator()(LPWSTR* memory) const noexcept { LocalFree(memory); }
};

}  // namespace

Utf8Arguments::Utf8Arguments() {
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalMemoryFree> wide(
      CommandLineToArgvW(GetCommandLineW(), &count));
  for (int index = 0; wide && index < count; ++index) {
    const std::wstring_view argument(wide.get()[index]);
    arguments_.push_back(wide_to_utf8(std::u16string(argument.begin(), argument.end())));
  }
  // The pointers are taken only after the last push_back, since growing arguments_ could move the
  // strings. A failed split leaves count zero and values a lone null.
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}
