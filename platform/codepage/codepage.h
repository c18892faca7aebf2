#pragma once
// Code-page conversions between narrow text and UTF-16, shaped like the platform's
// MultiByteToWideChar and WideCharToMultiByte, over glibc iconv. On Windows they are the
// system's own; what follows describes Linux.
//
// Supported code pages: 936 (GBK, glibc's CP936), 54936 (GB18030), 65001 (UTF-8), and those the
// page recoding names: 932, 949, 950, 20932, 51949, 874, 1250 to 1258 and the ISO-8859 ones
// (28591 to 28599, 28603, 28605). CP_ACP, the system ANSI code page, is GB18030. The program
// itself always names its code page: on Windows CP_ACP follows the machine's locale.
// Undecodable input never stops a conversion: a byte sequence that cannot be decoded becomes
// U+FFFD, a character the target code page cannot hold becomes "?" (an unpaired surrogate
// becomes U+FFFD in UTF-8, where a default character may not be asked for).
// Two-call protocol: with a zero output size the call returns the size needed,
// and converting into a buffer of that size writes exactly that many units or bytes.
// A source length of -1 means "up to and including the terminating zero".
#include <cstddef>
#include <string_view>

#include "platform/base/win_types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_GBK = 936;
inline constexpr UINT CP_GB18030 = 54936;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD WC_COMPOSITECHECK = 0x00000200;

// Returns the number of UTF-16 units written (or needed when wide_length is 0); 0 on
// failure with the last-error set (unknown code page, invalid arguments, buffer too small).
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* multi_byte, int multi_byte_length,
                        char16_t* wide, int wide_length);

// Returns the number of bytes written (or needed when multi_byte_length is 0); 0 on failure
// with the last-error set. default_char and used_default_char may be null.
int WideCharToMultiByte(UINT code_page, DWORD flags, const char16_t* wide, int wide_length,
                        char* multi_byte, int multi_byte_length, const char* default_char,
                        BOOL* used_default_char);

// Whether the conversions know `code_page` (the platform's IsValidCodePage, named apart from
// it so that the system's declaration and this one can meet). The system's own conversions
// may lack one: Wine 8 has no GB18030.
bool is_valid_code_page(UINT code_page);

// Beyond the platform's calls: how many leading bytes of `multi_byte` convert into its first
// `wide_units` UTF-16 units (all of them when it gives fewer units), so that an offset in the
// converted text leads back to the bytes it came from, whatever was replaced on the way. 0 for
// an unknown code page.
std::size_t narrow_length_of_wide_prefix(UINT code_page, std::string_view multi_byte,
                                         std::size_t wide_units);
