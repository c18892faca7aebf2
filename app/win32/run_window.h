#pragma once
// The Windows program's start-up after the automation runtime: apart from main.cpp, as the
// system's headers and the automation runtime's declare the same names.

// Enters the run directory, shows the window and handles its messages until it is closed;
// returns the program's exit status.
int run_window();
