#pragma once
// The program as a command line: `songsaver [OPTIONS] LINK...` saves each song through the
// window's download command, one after another, without touching the window system.
//   -o, --output DIR   where the songs go (default: the current directory)
//   -i, --input FILE   links one a line ("-" for standard input)
//   --no-tags          the songs exactly as the server sent them
// Prints one line per link on standard output: the saved path, or the link, a tab and the
// message the window would show. Returns 0 when every song was saved, 1 when any link
// failed, 2 for a usage error.
int run_command_line(int argc, char** argv);
