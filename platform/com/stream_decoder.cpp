#include "platform/com/stream_decoder.h"

#include <array>
#include <cerrno>

#include "platform/codepage/iconv_handle.h"

std::optional<std::u16string> decode_to_utf16(std::span<const std::uint8_t> bytes,
                                              const char* iconv_name) {
  IconvHandle converter("UTF-16LE", iconv_name);
  if (!converter.is_open()) return std::nullopt;

  // Room for one unit per input byte, enough for every supported charset (replacements
  // included), is taken once; iconv writes into a small buffer from which each piece is
  // appended, so the text is written once and never zero-filled.
  std::u16string decoded;
  decoded.reserve(bytes.size() + 1);
  std::array<char16_t, 16384> piece;
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  std::size_t in_left = bytes.size();

  // Converts into the piece and appends what was written; iconv's errno, or 0.
  auto convert = [&](char** input, std::size_t* input_left) {
    char* out = reinterpret_cast<char*>(piece.data());
    std::size_t out_left = sizeof piece;
    const std::size_t result = iconv(converter.get(), input, input_left, &out, &out_left);
    const int error = errno;
    decoded.append(piece.data(), piece.size() - out_left / sizeof(char16_t));
    return result == static_cast<std::size_t>(-1) ? error : 0;
  };

  while (in_left > 0) {
    const int error = convert(&in, &in_left);
    if (error == 0 || error == E2BIG) continue;  // the piece was full: go on
    if (error == EILSEQ) {
      decoded += u'\uFFFD';
      ++in;
      --in_left;
    } else if (error == EINVAL) {
      decoded += u'\uFFFD';
      in_left = 0;
    } else {
      return std::nullopt;
    }
  }
  // Flush whatever a stateful charset holds back.
  for (int error = convert(nullptr, nullptr); error != 0; error = convert(nullptr, nullptr)) {
    if (error != E2BIG) return std::nullopt;
  }
  return decoded;
}
