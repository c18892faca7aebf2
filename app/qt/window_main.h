#pragma once
// The program with its window, the entry of the window module (songsaver-window.so) that the
// program loads only to open its window, so that a command line maps no GUI library: Qt
// takes its own options from the arguments, the window opens and the message loop runs until
// it is closed. Returns the exit status.
extern "C" int songsaver_run_window(int argc, char** argv);
