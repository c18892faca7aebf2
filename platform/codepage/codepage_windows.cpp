// The code-page conversions are the system's own (kernel32). This file includes the system
// header, which declares functions of the same names over wchar_t; it cannot include
// codepage.h as well, whose plain types have the same names, so it spells them out here:
// UINT is unsigned int, DWORD std::uint32_t and BOOL int, the same sizes as the system's.
#include <windows.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

int MultiByteToWideChar(unsigned int code_page, std::uint32_t flags, const char* multi_byte,
                        int multi_byte_length, char16_t* wide, int wide_length) {
  return ::MultiByteToWideChar(code_page, flags, multi_byte, multi_byte_length,
                               reinterpret_cast<LPWSTR>(wide), wide_length);
}

int WideCharToMultiByte(unsigned int code_page, std::uint32_t flags, const char16_t* wide,
                        int wide_length, char* multi_byte, int multi_byte_length,
                        const char* default_char, int* used_default_char) {
  return ::WideCharToMultiByte(code_page, flags, reinterpret_cast<LPCWCH>(wide), wide_length,
                               multi_byte, multi_byte_length, default_char, used_default_char);
}

bool is_valid_code_page(unsigned int code_page) {
  return ::IsValidCodePage(code_page) != FALSE;
}

// Found by halving: the longest prefix that converts into at most `wide_units` units (a
// longer prefix never gives fewer units).
std::size_t narrow_length_of_wide_prefix(unsigned int code_page, std::string_view multi_byte,
                                         std::size_t wide_units) {
  const auto units_of = [&](std::size_t length) -> std::size_t {
    if (length == 0) return 0;
    const int units = ::MultiByteToWideChar(code_page, 0, multi_byte.data(),
                                            static_cast<int>(length), LPWSTR{}, 0);
    return units > 0 ? static_cast<std::size_t>(units) : 0;
  };
  if (wide_units == 0 || multi_byte.size() > INT_MAX || units_of(multi_byte.size()) == 0) return 0;
  std::size_t fits = 0;
  std::size_t too_long = multi_byte.size() + 1;
  while (too_long - fits > 1) {
    const std::size_t middle = fits + (too_long - fits) / 2;
    if (units_of(middle) <= wide_units) {
      fits = middle;
    } else {
      too_long = middle;
    }
  }
  return fits;
}
