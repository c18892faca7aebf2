#include <langinfo.h>

#include <cstring>
#include <string>
#include <string_view>

#include "app/command/disk/system_error_words.h"
#include "platform/codepage/iconv_handle.h"
#include "text/text_encoding.h"

namespace {

// Text in the character set of the program's locale, as UTF-8; unchanged when it cannot be
// converted.
std::string locale_text_to_utf8(std::string_view text) {
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0) return std::string(text);
  const IconvHandle converter("UTF-8", codeset);
  if (!converter.is_open()) return std::string(text);
  std::string input(text);
  std::string output(input.size() * 4 + 4, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* out = output.data();
  std::size_t out_left = output.size();
  if (iconv(converter.get(), &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) {
    return std::string(text);
  }
  output.resize(output.size() - out_left);
  return output;
}

}  // namespace

Text system_error_words(int error) {
  char buffer[256];
  // The GNU strerror_r: the words may be in `buffer` or in a static string.
  const char* words = strerror_r(error, buffer, sizeof buffer);
  return utf8_to_text(locale_text_to_utf8(words));
}
