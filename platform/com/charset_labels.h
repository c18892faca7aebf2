#pragma once
// The charset labels a web page may declare, and how the stream decodes each.
#include <string_view>

struct CharsetDecoding {
  const char* iconv_name;
  // Whether a lone byte 0x80, which the iconv charset leaves undefined, is the euro sign.
  bool euro_at_0x80 = false;
  // Whether every byte below 0x80 is a character of its own, never part of another one's
  // sequence (UTF-8), so that long ASCII runs may bypass the converter.
  bool ascii_stands_alone = false;
};

// The decoding for `label` (ASCII case and surrounding blanks ignored), or null for a label
// that is not known.
const CharsetDecoding* decoding_for_charset(std::u16string_view label);
