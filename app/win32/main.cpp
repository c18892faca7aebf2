// songsaver for Windows: saves a song of the karaoke-sharing service, given its share link,
// as "<title>.mp3": with links on the command line, one after another without a window;
// otherwise through its window, beside the program. Built twice from this file: songsaver.exe
// (the window subsystem: no console appears when it is started from Explorer) and songsaver.com
// (the console subsystem: a shell waits for it and takes its output and exit status; cmd and
// PowerShell run it for a bare "songsaver", as .com comes before .exe).
#include "app/cli/command_line.h"
#include "app/cli/command_line_choice.h"
#include "app/win32/run_window.h"
#include "app/win32/utf8_arguments.h"
#include "platform/com/com_init.h"

int main() {
  Utf8Arguments arguments;
  if (wants_command_line(arguments.count(), arguments.values())) {
    return run_command_line(arguments.count(), arguments.values());
  }
  // The automation runtime, initialised for the window's thread for the program's lifetime,
  // before any window exists.
  const ComInitialization ole(ComInitialization::Kind::ole);
  return run_window();
}
