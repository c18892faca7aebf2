#pragma once
// UTF-16 encoded as UTF-8 by hand, for the texts a network request is made of.
#include <string>
#include <string_view>

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view text);
