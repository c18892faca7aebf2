#pragma once
// The share page gives the media address as a JSON string: where it holds escapes, they are
// decoded before the address is fetched.
#include <string>
#include <string_view>

// `json`, the UTF-8 text between a JSON string's quotes, with its escapes decoded: "\/",
// "\"", "\\", "\b", "\f", "\n", "\r", "\t" and "\uXXXX" (a surrogate pair written as two of
// them gives its one character). Text without a backslash comes back as it is. So does text
// with a malformed escape, whole: a backslash at the end or before another character, "\u"
// without four hexadecimal digits, a surrogate that is not half of a pair, or "\u0000", which
// no address can carry; a wrong address then fails as any wrong address does, and a partly
// decoded one is never fetched.
std::string decode_json_escapes(std::string_view json);
