#pragma once
// The separator the system writes paths with: "\" on Windows (which takes "/" as well, but
// shows the user paths with "\"), "/" elsewhere.
#ifdef _WIN32
inline constexpr char path_separator[] = "\\";
#else
inline constexpr char path_separator[] = "/";
#endif
