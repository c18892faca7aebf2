#pragma once
// Whether the program runs as a command line or opens its window, decided from the arguments
// before any Qt application exists, so that a command line never touches the window system.

// True when an argument is neither one of Qt's own options (such as "-platform offscreen"
// or "-reverse", which go on to the window) nor the value of one: a link, or an option of
// the command line (a wrong one too, which then gets the usage text).
bool wants_command_line(int argc, const char* const* argv);
