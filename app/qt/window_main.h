#pragma once
// The program with its window: Qt takes its own options from the arguments, the window opens
// and the message loop runs until it is closed. Returns the exit status.
int run_window(int argc, char** argv);
