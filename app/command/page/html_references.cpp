#include "app/command/page/html_references.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/ascii_text.h"
#include "text/text_encoding.h"

namespace {

constexpr char32_t largest_code_point = 0x10FFFF;

struct Decoded {
  Text text;           // what the reference stands for, in the text's code page
  std::size_t length;  // how many bytes the reference takes, "&" and ";" included
};

// "&nbsp;" and its numeric forms.
constexpr char32_t no_break_space = 0xA0;

std::optional<unsigned> digit_value(char byte, bool hexadecimal) {
  const std::optional<unsigned> value = hex_digit_value(byte);
  if (!value || (!hexadecimal && *value >= 10)) return std::nullopt;
  return value;
}

// The character `code_point` in the text's code page, through the same conversion every
// text takes (text_encoding.h); none when the code page cannot hold it, which shows as a
// conversion that does not come back to the same character (the code page's default
// character, "?", stands in for it).
std::optional<Text> in_text_code_page(char32_t code_point) {
  if (code_point == no_break_space) return Text(" ");
  std::u16string units;
  if (code_point < 0x10000) {
    units += static_cast<char16_t>(code_point);
  } else {
    const char32_t offset = code_point - 0x10000;
    units += static_cast<char16_t>(0xD800 + (offset >> 10));
    units += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
  }
  Text text = wide_to_text(units);
  if (text.empty() || text_to_wide(text) != units) return std::nullopt;
  return text;
}

// "&#...;" at the start of `reference`.
std::optional<Decoded> numeric_reference(std::string_view reference) {
  std::size_t at = 2;  // past "&#"
  const bool hexadecimal = at < reference.size() && (reference[at] == 'x' || reference[at] == 'X');
  if (hexadecimal) ++at;
  const std::size_t digits_start = at;
  char32_t value = 0;
  for (; at < reference.size(); ++at) {
    const std::optional<unsigned> digit = digit_value(reference[at], hexadecimal);
    if (!digit) break;
    // Past the largest code point it stays past it, however many digits follow.
    value = value > largest_code_point ? value : value * (hexadecimal ? 16 : 10) + *digit;
  }
  if (at == digits_start || at >= reference.size() || reference[at] != ';') return std::nullopt;
  if (value == 0 || value > largest_code_point || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  std::optional<Text> character = in_text_code_page(value);
  if (!character) return std::nullopt;
  return Decoded{std::move(*character), at + 1};
}

// The named reference at the start of `reference`.
std::optional<Decoded> named_reference(std::string_view reference) {
  struct Name {
    std::string_view reference;
    std::string_view character;
  };
  static constexpr Name names[] = {
      {"&amp;", "&"},   {"&lt;", "<"},   {"&gt;", ">"},
      {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "},  // see no_break_space
  };
  for (const Name& name : names) {
    if (reference.starts_with(name.reference)) {
      return Decoded{Text(name.character), name.reference.size()};
    }
  }
  return std::nullopt;
}

}  // namespace

// A reference is made of ASCII bytes only, and in GBK and GB18030 no byte of a multi-byte
// character is "&" (nor any byte below 0x30): every "&" found is a character of its own, and
// so are the ASCII bytes after it, which the text can be read for byte by byte.
Text decode_html_references(const Text& html) {
  std::size_t ampersand = html.find('&');
  if (ampersand == Text::npos) return html;
  Text decoded;
  decoded.reserve(html.size());
  std::size_t copied = 0;
  while (ampersand != Text::npos) {
    const std::string_view reference = std::string_view(html).substr(ampersand);
    const std::optional<Decoded> found =
        reference.starts_with("&#") ? numeric_reference(reference) : named_reference(reference);
    if (found) {
      decoded.append(html, copied, ampersand - copied);
      decoded += found->text;
      copied = ampersand + found->length;
    }
    ampersand = html.find('&', found ? copied : ampersand + 1);
  }
  decoded.append(html, copied);
  return decoded;
}
