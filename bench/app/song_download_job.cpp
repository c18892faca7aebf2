// One press of "下载歌曲" without the window, as a process of its own for the whole-job
// benchmark: the download command on the share link given, the song saved beside this
// program. Exits with 0 when the command reports success. The command needs no window, so
// the job runs under a core application: no platform plugin, no fonts.
#include <QCoreApplication>

#include "app/download_song.h"
#include "app/process_events.h"
#include "app/run_directory.h"
#include "platform/com/com_init.h"
#include "text/literal.h"
#include "text/text_ops.h"
#include "web/event_pump.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const Text share_link = argv[1];
  const ComInitialization ole(ComInitialization::Kind::ole);
  QCoreApplication application(argc, argv);
  set_event_pump(&process_events);
  const Text message = download_song(share_link, run_directory_path());
  return find_text(message, gbk_literal(u8"下载成功")) != -1 ? 0 : 1;
}
