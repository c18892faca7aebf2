#pragma once
// What every media request is made of, on either platform.
#include <chrono>
#include <string_view>

inline constexpr std::string_view media_user_agent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// A server that does not answer gives up the fetch after this long.
inline constexpr std::chrono::milliseconds media_connect_timeout = std::chrono::seconds(60);
