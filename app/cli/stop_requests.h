#pragma once
// A stop asked for from outside the command line: Ctrl+C, SIGTERM or SIGHUP (on Windows
// Ctrl+C, Ctrl+Break, or the console window closing, the user logging off or the system
// shutting down). While a StopRequests lives, such a request ends the running download at its
// next network wait, which leaves nothing on disk; the command line then stops and exits as
// a program stopped by that signal. A second request ends the program at once.
class StopRequests {
 public:
  StopRequests();
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // The number of the signal that asked to stop (SIGINT 2, SIGTERM 15, SIGHUP 1; on Windows
  // Ctrl+Break is SIGBREAK 21 and a closing console SIGHUP), or 0 while none did.
  static int signal_number();
};

// The exit status shells expect of a program that a signal stopped: 128 and its number.
inline int stopped_exit_status(int signal_number) {
  return 128 + signal_number;
}
