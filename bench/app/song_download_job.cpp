// One press of "下载歌曲" without the window, as a process of its own for the whole-job
// benchmark: the download command on the share link given, the song saved beside this
// program, with its tags unless "--no-tags" comes first. Exits with 0 when the command reports
// success. The command needs no window, so the job runs under a core application: no
// platform plugin, no fonts.
#include <QCoreApplication>
#include <string_view>

#include "app/command/download_command.h"
#include "app/command/places/run_directory.h"
#include "app/qt/process_events.h"
#include "platform/com/com_init.h"
#include "web/event_pump.h"

int main(int argc, char** argv) {
  const bool write_tags = !(argc == 3 && std::string_view(argv[1]) == "--no-tags");
  if (argc != (write_tags ? 2 : 3)) return 2;
  const Text share_link = argv[argc - 1];
  const ComInitialization ole(ComInitialization::Kind::ole);
  QCoreApplication application(argc, argv);
  set_event_pump(&process_events);
  const DownloadOutcome outcome =
      download_command(share_link, {.save_folder_places = {.run_directory = run_directory_path(),
                                                           .run_directory_writable = true,
                                                           .music_folder = {},
                                                           .home_folder = {}},
                                    .progress = {},
                                    .write_tags = write_tags});
  return outcome.saved ? 0 : 1;
}
