#pragma once
// The charset labels a web page may declare, and how the stream decodes each.
#include <string_view>

struct CharsetDecoding {
  const char* iconv_name;
  // Whether a lone byte 0x80, which the iconv charset leaves undefined, is the euro sign.
  bool euro_at_0x80 = false;
  // Whether the charset is UTF-8, which is decoded by hand (plain arithmetic, no table)
  // instead of through iconv.
  bool is_utf8 = false;
};

// The decoding for `label` (ASCII case and surrounding blanks ignored), or null for a label
// that is not known.
const CharsetDecoding* decoding_for_charset(std::u16string_view label);
