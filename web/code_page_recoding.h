#pragma once
// A page recoded through the system's own code-page conversion, for where the stream
// component cannot be used (under Wine it knows no member names): the charsets a page may
// declare that the system's code pages know, decoded as the stream decodes them.
#include <optional>
#include <string_view>

#include "text/types.h"

// `body` decoded from `charset` (a label as pages write it, ASCII case ignored) as the
// stream's ReadText would give it: a UTF-8 byte-order mark at the start is skipped, and the
// text ends at the first zero character. None for a charset outside UTF-8, the Chinese, Japanese
// and Korean charsets, ISO-8859 and windows-125x, or one whose code page the system lacks.
std::optional<Text> recode_with_code_page(std::string_view body, const Text& charset);
