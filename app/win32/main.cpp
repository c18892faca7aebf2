// songsaver for Windows: saves a song of the karaoke-sharing service, given its share link,
// beside the program as "<title>.mp3".
#include "app/win32/run_window.h"
#include "platform/com/com_init.h"

int main() {
  // The automation runtime, initialised for the window's thread for the program's lifetime,
  // before any window exists.
  const ComInitialization ole(ComInitialization::Kind::ole);
  return run_window();
}
