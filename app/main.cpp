// songsaver: saves a song of the karaoke-sharing service, given its share link, beside the
// program as "<title>.mp3".
#include "app/qt/window_main.h"

int main(int argc, char** argv) {
  return run_window(argc, argv);
}
