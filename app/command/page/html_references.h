#pragma once
// The share page's title is HTML: its character references are decoded before the title
// becomes a file name, a tag and a message.
#include "text/types.h"

// `html` with its character references decoded: the named ones "&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;" and "&nbsp;", and the numeric ones "&#NNN;" and "&#xHH;" (or "&#XHH;"),
// a numeric one written in the text's code page (text_encoding.h). A no-break space, named or
// numeric, becomes a plain space: in a file name it would look like one and not be one. A
// reference stays exactly as written when it is unknown ("&foo;", "&AMP;"), lacks its ";",
// has no digits or a digit of the wrong kind, names 0, a surrogate or a value past U+10FFFF,
// or names a character the code page cannot hold (as GB18030 in glibc cannot a few private-use
// characters, and code page 936, which serves where the system has no GB18030, cannot emoji).
// The text is read once: "&amp;lt;" gives "&lt;". The other bytes stay as they are.
Text decode_html_references(const Text& html);
