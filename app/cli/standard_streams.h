#pragma once
// The command line's standard output and standard error, written as UTF-8 text. On Windows a
// console gets the text through its own wide-character output, so every title reads right
// whatever the console's code page; a file or a pipe gets the UTF-8 bytes, as on Linux.
#include <string_view>

// Writes `utf8` to standard output, and has it on its way at once.
void write_output(std::string_view utf8);

// Writes `utf8` to standard error.
void write_error(std::string_view utf8);

// Whether standard error is a terminal (a console on Windows): the progress bar is drawn only
// there.
bool error_is_terminal();

// Draws `utf8` on standard error over the line drawn before, which it clears; an empty line
// leaves the line clear.
void redraw_progress(std::string_view utf8);
