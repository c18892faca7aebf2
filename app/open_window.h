#pragma once
// Opens the program's window: loads the window module, whose Qt libraries a command line
// never maps, and runs the window until it is closed. Returns the exit status; 1, with the
// reason on standard error, when the module cannot be loaded.
int open_window(int argc, char** argv);
