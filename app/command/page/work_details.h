#pragma once
// What the share page's data object (`window.__DATA__`, its "detail" member) tells about the
// work beside its media address: the singer and the cover picture.
#include <string>

#include "text/types.h"

struct WorkDetails {
  std::string singer;         // "nick", UTF-8; empty when absent
  std::string cover_address;  // "cover", UTF-8; empty when absent
};

// Reads the string members "nick" and "cover" of the "detail" object, JSON-decoded (\uXXXX
// with surrogate pairs, \/, \" and the other escapes; a lone surrogate becomes U+FFFD).
// Members of objects nested inside "detail" (other people's nicknames, say) are not taken.
WorkDetails work_details(const Text& share_page);
