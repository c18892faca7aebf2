// The code-page conversions are the system's own (kernel32). This file includes the system
// header, which declares functions of the same names over wchar_t; it cannot include
// codepage.h as well, whose plain types have the same names, so it spells them out here:
// UINT is unsigned int, DWORD std::uint32_t and BOOL int, the same sizes as the system's.
#include <windows.h>

#include <cstdint>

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
