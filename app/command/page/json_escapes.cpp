#include "app/command/page/json_escapes.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "platform/base/ascii_text.h"
#include "platform/codepage/utf16_units.h"
#include "text/text_encoding.h"

namespace {

// The four hexadecimal digits of "\uXXXX" whose "\u" ends before `at`.
std::optional<char16_t> code_unit(std::string_view json, std::size_t at) {
  if (json.size() - at < 4) return std::nullopt;
  char16_t unit = 0;
  for (std::size_t digit = at; digit < at + 4; ++digit) {
    const std::optional<unsigned> value = hex_digit_value(json[digit]);
    if (!value) return std::nullopt;
    unit = static_cast<char16_t>(unit * 16 + *value);
  }
  return unit;
}

// The escape whose backslash is at `at`, appended to `decoded`; moves `at` past it. False when
// it is malformed.
bool decode_escape(std::string_view json, std::size_t& at, std::string& decoded) {
  if (at + 1 >= json.size()) return false;
  const char escaped = json[at + 1];
  at += 2;
  switch (escaped) {
    case '"':
      decoded += '"';
      return true;
    case '\\':
      decoded += '\\';
      return true;
    case '/':
      decoded += '/';
      return true;
    case 'b':
      decoded += '\b';
      return true;
    case 'f':
      decoded += '\f';
      return true;
    case 'n':
      decoded += '\n';
      return true;
    case 'r':
      decoded += '\r';
      return true;
    case 't':
      decoded += '\t';
      return true;
    case 'u':
      break;
    default:
      return false;
  }
  const std::optional<char16_t> unit = code_unit(json, at);
  if (!unit || *unit == 0 || is_low_surrogate(*unit)) return false;
  at += 4;
  std::u16string units(1, *unit);
  if (is_high_surrogate(*unit)) {
    if (json.substr(at, 2) != "\\u") return false;
    const std::optional<char16_t> low = code_unit(json, at + 2);
    if (!low || !is_low_surrogate(*low)) return false;
    at += 6;
    units += *low;
  }
  decoded += wide_to_utf8(units);
  return true;
}

}  // namespace

// In UTF-8 a byte that is a backslash is always the character: no byte of a multi-byte
// character is below 0x80.
std::string decode_json_escapes(std::string_view json) {
  std::size_t backslash = json.find('\\');
  if (backslash == std::string_view::npos) return std::string(json);
  std::string decoded(json.substr(0, backslash));
  decoded.reserve(json.size());
  std::size_t at = backslash;
  while (at < json.size()) {
    if (json[at] != '\\') {
      const std::size_t next = std::min(json.find('\\', at), json.size());
      decoded.append(json, at, next - at);
      at = next;
    } else if (!decode_escape(json, at, decoded)) {
      return std::string(json);
    }
  }
  return decoded;
}
