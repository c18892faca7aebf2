#pragma once
// The charset labels a web page may declare, each with how it is read: the code page the
// system's conversion decodes it with, and how the stream component decodes it. One table,
// so the two ways of recoding a page know the same labels.
#include <string_view>

#include "platform/codepage/codepage.h"

// How the stream component (over iconv) decodes a charset.
struct CharsetDecoding {
  const char* iconv_name;
  // Whether a lone byte 0x80, which the iconv charset leaves undefined, is the euro sign.
  bool euro_at_0x80 = false;
  // Whether the charset is UTF-8, which is decoded by hand (plain arithmetic, no table)
  // instead of through iconv.
  bool is_utf8 = false;
};

struct Charset {
  std::string_view label;
  // The code page that decodes it as the stream does; 0 for a charset the page recoding
  // leaves to the stream.
  UINT code_page;
  CharsetDecoding stream;
};

// The charset of `label` (ASCII case and surrounding blanks ignored), or null for a label
// that is not known.
const Charset* charset_of_label(std::string_view label);
const Charset* charset_of_label(std::u16string_view label);
