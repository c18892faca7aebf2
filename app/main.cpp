// songsaver: saves a song of the karaoke-sharing service, given its share link, as
// "<title>.mp3": with links on the command line, one after another without a window;
// otherwise through its window.
#include "app/cli/command_line.h"
#include "app/cli/command_line_choice.h"
#include "app/open_window.h"

int main(int argc, char** argv) {
  return wants_command_line(argc, argv) ? run_command_line(argc, argv) : open_window(argc, argv);
}
