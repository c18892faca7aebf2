#pragma once
// UTF-8 decoded into UTF-16 by hand: the one charset whose decoding is plain arithmetic, and
// the one most pages declare, so it need not go through iconv's two steps (UTF-8 to UCS-4,
// UCS-4 to UTF-16).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Appends `bytes` decoded from UTF-8 to `decoded`, with the replacement rules of the
// converter over iconv: a byte that starts no well-formed sequence becomes one U+FFFD and
// decoding goes on with the next byte; a sequence cut off by the end of the input becomes one
// U+FFFD. Zero bytes are decoded like any other character.
void append_utf8_as_utf16(std::span<const std::uint8_t> bytes, std::u16string& decoded);

// Bytes received from a server as UTF-16: sequences that are well-formed UTF-8 become those
// characters, every other byte the character of the same value (ISO 8859-1).
std::u16string utf16_from_received_bytes(std::string_view received);
