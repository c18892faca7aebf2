#pragma once
// ASCII case folding, blank trimming and hexadecimal digits for narrow and UTF-16 text alike:
// protocol text (header names, schemes, charset labels), member names and the ASCII letters
// of page text. Only A-Z fold; every other unit, lead and second bytes of double-byte
// characters included, compares as it is.
#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>

// The value of a hexadecimal digit (0-9, a-f, A-F); none for any other unit.
template <class Unit>
constexpr std::optional<unsigned> hex_digit_value(Unit unit) {
  if (unit >= Unit('0') && unit <= Unit('9')) return static_cast<unsigned>(unit - Unit('0'));
  if (unit >= Unit('a') && unit <= Unit('f')) return static_cast<unsigned>(unit - Unit('a') + 10);
  if (unit >= Unit('A') && unit <= Unit('F')) return static_cast<unsigned>(unit - Unit('A') + 10);
  return std::nullopt;
}

template <class Unit>
constexpr Unit ascii_lower(Unit unit) {
  return unit >= Unit('A') && unit <= Unit('Z') ? static_cast<Unit>(unit - Unit('A') + Unit('a'))
                                                : unit;
}

template <class Unit>
bool ascii_equal_ignoring_case(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](Unit x, Unit y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

// The overloads let string literals and strings be passed as they are.
inline bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
  return ascii_equal_ignoring_case<char>(a, b);
}
inline bool ascii_equal_ignoring_case(std::u16string_view a, std::u16string_view b) {
  return ascii_equal_ignoring_case<char16_t>(a, b);
}

inline bool ascii_starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         ascii_equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

// The blanks of a header line; the blanks around a label add line breaks and form feeds.
inline constexpr std::string_view header_blanks = " \t";
inline constexpr std::string_view ascii_whitespace = " \t\r\n\f";

// `text` without the units of `blanks` at either end.
template <class Unit>
std::basic_string_view<Unit> trim_blanks(std::basic_string_view<Unit> text,
                                         std::string_view blanks = header_blanks) {
  const auto is_blank = [blanks](Unit unit) {
    const auto value = static_cast<std::make_unsigned_t<Unit>>(unit);
    return value < 0x80 && blanks.find(static_cast<char>(value)) != blanks.npos;
  };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string_view trim_blanks(std::string_view text) {
  return trim_blanks<char>(text);
}
