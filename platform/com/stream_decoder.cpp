#include "platform/com/stream_decoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/base/large_pages.h"
#include "platform/codepage/iconv_handle.h"
#include "platform/codepage/utf8_decoding.h"

namespace {

// Decodes into `decoded` through a small buffer, appending each piece: the text is written
// once, never zero-filled.
class PieceDecoder {
 public:
  PieceDecoder(const CharsetDecoding& decoding, std::u16string& decoded)
      : converter_("UTF-16LE", decoding.iconv_name),
        euro_at_0x80_(decoding.euro_at_0x80),
        decoded_(decoded) {}

  bool is_open() const { return converter_.is_open(); }

  // Decodes `bytes`, all of the input: a sequence cut off at their end is one U+FFFD there.
  // False when iconv failed otherwise.
  bool decode(std::span<const std::uint8_t> bytes) {
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t in_left = bytes.size();
    while (in_left > 0) {
      const int error = convert(&in, &in_left);
      if (error == 0 || error == E2BIG) continue;  // the piece was full: go on
      if (error != EILSEQ && error != EINVAL) return false;
      const bool euro = error == EILSEQ && euro_at_0x80_ && static_cast<unsigned char>(*in) == 0x80;
      decoded_ += euro ? u'\u20AC' : u'\uFFFD';
      if (error == EINVAL) break;
      ++in;
      --in_left;
    }
    return true;
  }

  // Flushes whatever a stateful charset holds back; false when iconv failed.
  bool finish() {
    for (int error = convert(nullptr, nullptr); error != 0; error = convert(nullptr, nullptr)) {
      if (error != E2BIG) return false;
    }
    return true;
  }

 private:
  // Converts into the piece and appends what was written; iconv's errno, or 0.
  int convert(char** input, std::size_t* input_left) {
    char* out = reinterpret_cast<char*>(piece_.data());
    std::size_t out_left = sizeof piece_;
    const std::size_t result = iconv(converter_.get(), input, input_left, &out, &out_left);
    const int error = errno;
    decoded_.append(piece_.data(), piece_.size() - out_left / sizeof(char16_t));
    return result == static_cast<std::size_t>(-1) ? error : 0;
  }

  IconvHandle converter_;
  bool euro_at_0x80_;
  std::u16string& decoded_;
  std::array<char16_t, 16384> piece_;
};

}  // namespace

std::optional<std::u16string> decode_to_utf16(std::span<const std::uint8_t> bytes,
                                              const CharsetDecoding& decoding) {
  // Room for one unit per input byte, enough for every supported charset (replacements
  // included), is taken once.
  std::u16string decoded;
  decoded.reserve(bytes.size() + 1);
  prefer_large_pages(decoded.data(), decoded.capacity() * sizeof(char16_t));
  if (decoding.is_utf8) {
    append_utf8_as_utf16(bytes, decoded);
    return decoded;
  }
  PieceDecoder decoder(decoding, decoded);
  if (!decoder.is_open() || !decoder.decode(bytes) || !decoder.finish()) return std::nullopt;
  return decoded;
}
