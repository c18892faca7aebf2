// One press of "下载歌曲" without the window, as a process of its own for the whole-job
// benchmark: the download command on the share link given, the song saved beside this
// program. Exits with 0 when the command reports success.
#include <QApplication>
#include <cstdlib>

#include "app/command/download_command.h"
#include "app/command/run_directory.h"
#include "app/qt/process_events.h"
#include "platform/com/com_init.h"
#include "web/event_pump.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const Text share_link = argv[1];
  const ComInitialization ole(ComInitialization::Kind::ole);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  set_event_pump(&process_events);
  const DownloadOutcome outcome =
      download_command(share_link, {.save_folder_places = {.run_directory = run_directory_path(),
                                                           .run_directory_writable = true,
                                                           .music_folder = {},
                                                           .home_folder = {}},
                                    .progress = {}});
  return outcome.saved ? 0 : 1;
}
